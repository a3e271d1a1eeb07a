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
    std::u16string viewState() const {
        return u"state " + intToWString(static_cast<int>(internals(manager).view.currentState)) + u"/" +
               intToWString(static_cast<int>(internals(manager).view.previousState)) + u" waiting " +
               intToWString(internals(manager).view.waitingForFontsInfo);
    }
};

TEST_F(SyncPreferenceTest, DefaultThenStoredChoiceDecides) {
    const struct {
        const char* name;
        bool ready;  // service running, signed in, user context received
        bool hidden;
        bool view;
        DefaultSyncPreference defaultSync;
        std::optional<std::u16string> storedSync;
        const char16_t* expected;
    } cases[] = {
        {"not ready: the container is not even asked", false, false, true, DefaultSyncPreference::Off, u"OFF",
         u"state 2/2 waiting 0 | "},
        {"hidden panel: nothing changes", true, true, true, DefaultSyncPreference::Off, u"OFF",
         u"state 2/2 waiting 0 | IsPanelHidden x2"},
        {"default off beats a stored on, no view", true, false, false, DefaultSyncPreference::Off, u"ON",
         u"state 4/4 waiting 0 | IsPanelHidden x2; tndl.fonts.UpdatePreferencesRequest(OFF syncOffId)"},
        {"default off, with a view", true, false, true, DefaultSyncPreference::Off, u"ON",
         u"state 4/4 waiting 0 | IsPanelHidden x2; tndl.fonts.UpdatePreferencesRequest(OFF syncOffId); "
         u"SWITCH_SCREEN(StartSyncScreen)"},
        {"default on", true, false, true, DefaultSyncPreference::On, u"OFF",
         u"state 0/0 waiting 1 | IsPanelHidden x2; SWITCH_SCREEN(WaitingScreen); "
         u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {"no default, no stored choice: on", true, false, false, DefaultSyncPreference::NotYetKnown, u"",
         u"state 0/0 waiting 1 | IsPanelHidden x2; GetValue(fontSync); "
         u"GetValue(fonts.general.showTrayNotifications); tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {"no default, stored off, with a view", true, false, true, DefaultSyncPreference::NotYetKnown, u"OFF",
         u"state 3/3 waiting 0 | IsPanelHidden x2; GetValue(fontSync); "
         u"GetValue(fonts.general.showTrayNotifications); tndl.fonts.UpdatePreferencesRequest(OFF "
         u"syncOffId); "
         u"SWITCH_SCREEN(SyncOffScreen)"},
    };
    for (const auto& c : cases) {
        c.hidden ? makeHidden() : makeVisible();
        internals(manager).service.tandrelRunning = internals(manager).session.userContextReceived = true;
        internals(manager).session.signedIn = c.ready;
        internals(manager).view.uiInstanceIds.clear();
        if (c.view)
            registerView();
        internals(manager).session.defaultSyncPreference = c.defaultSync;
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
        bool hidden;
        bool lastHidden;
        const char16_t* expected;
    } cases[] = {
        {"choice off: the container is not asked", u"OFF", true, false,
         u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications)"},
        {"no change", u"ON", false, false,
         u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); IsPanelHidden "
         u"x2"},
        {"became hidden: sync off", u"ON", true, false,
         u"last hidden 1 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); IsPanelHidden "
         u"x6; "
         u"tndl.fonts.UpdatePreferencesRequest(OFF syncOffId)"},
        {"still hidden", u"ON", true, true,
         u"last hidden 1 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); IsPanelHidden "
         u"x2"},
        {"visible again: sync on", u"", false, true,
         u"last hidden 0 | GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); IsPanelHidden "
         u"x6; "
         u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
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
        EXPECT_EQ(u"enabled " + intToWString(internals(manager).session.glyphdeckEnabled) + u" default " +
                      intToWString(static_cast<int>(internals(manager).session.defaultSyncPreference)),
                  u"enabled 1 default 0");
    }
}

}  // namespace
}  // namespace glyphdeck
