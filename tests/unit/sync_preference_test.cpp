#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "manager_test_access.h"
#include "panel/panel_vocabulary.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

class SyncPreferenceTest : public testing::SyncFixture {
  protected:
    // "state=Current/Previous", then "waiting" when set.
    std::u16string viewState() const {
        return u"state=" + testing::stateName(internals(manager).view.currentState) + u"/" +
               testing::stateName(internals(manager).view.previousState) +
               (internals(manager).view.waitingForFontsInfo ? u" waiting" : u"");
    }
};

TEST_F(SyncPreferenceTest, DefaultThenStoredChoiceDecides) {
    const struct {
        const char* name;
        bool ready = true;  // service running, signed in, user context received
        bool hidden = false;
        bool view = false;
        testing::AccountDefault accountDefault = testing::AccountDefault::pending;
        std::optional<std::u16string> storedSync;
        const char16_t* expected;
    } cases[] = {
        {.name = "not ready: the container is not even asked",
         .ready = false,
         .view = true,
         .accountDefault = testing::AccountDefault::off,
         .storedSync = u"OFF",
         .expected = u"state=Synced/Synced | "},
        {.name = "hidden panel: nothing changes",
         .hidden = true,
         .view = true,
         .accountDefault = testing::AccountDefault::off,
         .storedSync = u"OFF",
         .expected = u"state=Synced/Synced | IsPanelHidden x2"},
        {.name = "default off beats a stored on, no view",
         .accountDefault = testing::AccountDefault::off,
         .storedSync = u"ON",
         .expected = u"state=DefaultSyncOff/DefaultSyncOff | IsPanelHidden x2; "
                     u"tndl.fonts.UpdatePreferencesRequest(OFF syncOffId)"},
        {.name = "default off, with a view",
         .view = true,
         .accountDefault = testing::AccountDefault::off,
         .storedSync = u"ON",
         .expected = u"state=DefaultSyncOff/DefaultSyncOff | IsPanelHidden x2; "
                     u"tndl.fonts.UpdatePreferencesRequest(OFF syncOffId); SWITCH_SCREEN(StartSyncScreen)"},
        {.name = "default on",
         .view = true,
         .accountDefault = testing::AccountDefault::on,
         .storedSync = u"OFF",
         .expected = u"state=Waiting/Waiting waiting | IsPanelHidden x2; SWITCH_SCREEN(WaitingScreen); "
                     u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {.name = "no default, no stored choice: on",
         .storedSync = u"",
         .expected = u"state=Waiting/Waiting waiting | IsPanelHidden x2; GetValue(fontSync); "
                     u"GetValue(fonts.general.showTrayNotifications); "
                     u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {.name = "no default, stored off, with a view",
         .view = true,
         .storedSync = u"OFF",
         .expected = u"state=SyncOff/SyncOff | IsPanelHidden x2; GetValue(fontSync); "
                     u"GetValue(fonts.general.showTrayNotifications); "
                     u"tndl.fonts.UpdatePreferencesRequest(OFF syncOffId); SWITCH_SCREEN(SyncOffScreen)"},
    };
    for (const auto& c : cases) {
        c.hidden ? makeHidden() : makeVisible();
        internals(manager).service.tandrelRunning = internals(manager).session.userContextReceived = true;
        internals(manager).session.signedIn = c.ready;
        internals(manager).view.uiInstanceIds.clear();
        if (c.view)
            registerView();
        internals(manager).session.defaultSyncPreference = testing::storedDefault(c.accountDefault);
        storePreference(panel_ids::kFontSyncKey, c.storedSync);
        internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
        internals(manager).view.waitingForFontsInfo = false;
        traffic();
        manager.updateFontsStateBasedOnPref();
        EXPECT_EQ(viewState() + u" | " + traffic(true), c.expected) << c.name;
    }
}

TEST_F(SyncPreferenceTest, VisibilityDrivesSyncWhileTheChoiceIsOn) {
    const struct {
        const char* name;
        std::optional<std::u16string> storedSync;
        bool hidden = false;
        bool lastHidden = false;
        const char16_t* expected;
    } cases[] = {
        {.name = "choice off: the container is not asked",
         .storedSync = u"OFF",
         .hidden = true,
         .expected = u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications)"},
        {.name = "no change",
         .storedSync = u"ON",
         .expected = u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
                     u"IsPanelHidden x2"},
        {.name = "became hidden: sync off",
         .storedSync = u"ON",
         .hidden = true,
         .expected = u"last hidden 1 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
                     u"IsPanelHidden x6; tndl.fonts.UpdatePreferencesRequest(OFF syncOffId)"},
        {.name = "still hidden",
         .storedSync = u"ON",
         .hidden = true,
         .lastHidden = true,
         .expected = u"last hidden 1 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
                     u"IsPanelHidden x2"},
        {.name = "visible again: sync on",
         .storedSync = u"",
         .lastHidden = true,
         .expected = u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
                     u"IsPanelHidden x6; tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
    };
    for (const auto& c : cases) {
        c.hidden ? makeHidden() : makeVisible();
        storePreference(panel_ids::kFontSyncKey, c.storedSync);
        internals(manager).view.lastHiddenState = c.lastHidden;
        traffic();
        manager.updateFontsStateBasedOnAPS();
        EXPECT_EQ(
            u"last hidden " + intToWString(internals(manager).view.lastHiddenState) + u" | " + traffic(true),
            c.expected)
            << c.name;
    }
}

std::u16string contextWith(const std::u16string& panelEnabled, const std::u16string& syncDefault) {
    return u"<context><feature-response><feature-entry id=\"hxw.fw.loading.HXWFonts\" state=\"ENABLED\"/>"
           u"<feature-entry id=\"hxw.fw.glyphdeckEnabled\" state=\"" +
           panelEnabled + u"\"/><feature-entry id=\"hxw.fonts.preference.sync.default\" state=\"" +
           syncDefault + u"\"/></feature-response></context>";
}

// The user context writes the enabled flag, the pending default and both states, and applying the
// default writes the states again: all of it read by the worker's pass. Run against a worker busy
// with font pushes, for the ThreadSanitizer build.
TEST(SyncPreferenceWithWorkerTest, ContextAndDefaultKeepClearOfTheWorkersPass) {
    testing::HandlerMapsGuard maps;
    {
        testing::RecordingHost host;
        testing::LogCapture log;
        host.answer(ids::kContainer, u"IsPanelHidden", u"false");
        // No stored choice: the account's default decides every time.
        host.answerWhenPayloadHas(ids::kPrefs, u"GetValue", u"<key>fontSync</key>", u"");
        SerifonMessageManager manager{
            WorkerTiming{std::chrono::milliseconds(1), std::chrono::milliseconds(1)}};
        const HostInterface functions = host.hostInterface();
        manager.initialize(testing::kArgs, &functions);
        internals(manager).service.tandrelRunning = internals(manager).session.signedIn = true;
        AppletMessage init;
        init.payload = u"<data><uiInstanceID>A</uiInstanceID></data>";
        manager.Init(init);
        for (int round = 0; round < 200; ++round) {
            internals(manager).session.reapplyStateOnUserContext = true;
            manager.UserContextData(round % 2 == 0 ? contextWith(u"false", u"OFF")
                                                   : contextWith(u"true", u"ON"));
            // The agent's message ends the waiting, so the pass finds a new state and switches the
            // screen, reading the enabled flag.
            manager.FontsInfoPush(
                u"<push><font><id>f-1</id><status>activated</status>"
                u"<properties><familyName>Alder Sans</familyName></properties></font></push>");
        }
        EXPECT_TRUE(log.waitForLine(u"UI is Updating to Sync Off State")) << "the worker never switched";
        manager.ShuttingDown(u"");
        platform::ScopedLock guard(manager.messengerLock);
        EXPECT_EQ(u"enabled " + intToWString(internals(manager).session.glyphdeckEnabled) + u" default=" +
                      testing::defaultName(internals(manager).session.defaultSyncPreference),
                  u"enabled 1 default=on");
    }
}

}  // namespace
}  // namespace glyphdeck
