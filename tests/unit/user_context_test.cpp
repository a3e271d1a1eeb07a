#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "manager_test_access.h"
#include "panel/panel_vocabulary.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

std::u16string features(const std::u16string& entries) {
    return u"<context><feature-response>" + entries + u"</feature-response></context>";
}

std::u16string entry(const std::u16string& id, std::optional<std::u16string> state) {
    return u"<feature-entry id=\"" + id + u"\"" + (state ? u" state=\"" + *state + u"\"" : u"") + u"/>";
}

class UserContextTest : public testing::SyncFixture {
  protected:
    // The handler's answer, then the flags it sets (named when set), what it sent and whether the
    // sync state was re-decided.
    std::u16string deliver(const std::u16string& payload) {
        log.clear();
        const AnswerResult answer = manager.UserContextData(payload);
        return std::u16string(answer.status) + u" | " + flags() + u" | " + traffic() + u" | reapplied " +
               intToWString(int(logLines({u"Handling updateFontsStateBasedOnPref"}).size() > 0));
    }

    std::u16string flags() const {
        const ManagerTestAccess state = internals(manager);
        return std::u16string(state.session.userContextReceived ? u"received " : u"") +
               (state.session.fontsLoadingEnabled ? u"loading " : u"") +
               (state.session.glyphdeckEnabled ? u"enabled " : u"") + u"default=" +
               testing::defaultName(state.session.defaultSyncPreference) + u" state=" +
               testing::stateName(state.view.currentState) + u"/" +
               testing::stateName(state.view.previousState);
    }
};

TEST_F(UserContextTest, FeatureFlags) {
    const char16_t* loading = u"hxw.fw.loading.HXWFonts";
    const char16_t* enabled = u"hxw.fw.glyphdeckEnabled";
    const char16_t* syncDefault = u"hxw.fonts.preference.sync.default";
    const struct {
        const char* name;
        std::u16string payload;
        std::optional<std::u16string> storedSync;
        const char16_t* expected;
    } cases[] = {
        {"font loading enabled", features(entry(loading, u"ENABLED")), u"",
         u"Success | received loading enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
        {"font loading state compared exactly", features(entry(loading, u"enabled")), u"",
         u"Success | received enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
        {"an entry outside a feature-response is not read",
         u"<context>" + entry(loading, u"ENABLED") + u"</context>", u"",
         u"Success | received enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
        {"an entry without id is skipped", features(u"<feature-entry state=\"ENABLED\"/>"), u"",
         u"Success | received enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
        {"panel masked: one event per masked entry",
         features(entry(enabled, u"false") + entry(enabled, u"false")), u"",
         u"Success | received default=pending state=Waiting/Waiting | "
         u"qhxn.analytics.umr.sendEvent(QHXN_PANEL_MASKED); qhxn.analytics.ingest.sendEvent; "
         u"qhxn.analytics.umr.sendEvent(QHXN_PANEL_MASKED); qhxn.analytics.ingest.sendEvent | reapplied 1"},
        {"masked, then False, empty and absent: enabled again, one event",
         features(entry(enabled, u"false") + entry(enabled, u"False") + entry(enabled, u"") +
                  entry(enabled, std::nullopt)),
         u"",
         u"Success | received enabled default=pending state=Waiting/Waiting | "
         u"qhxn.analytics.umr.sendEvent(QHXN_PANEL_MASKED); qhxn.analytics.ingest.sendEvent | reapplied 1"},
        {"default off, no stored choice", features(entry(syncDefault, u"OFF")), u"",
         u"Success | received enabled default=off state=DefaultSyncOff/DefaultSyncOff | "
         u"GetValue(fontSync) | reapplied 1"},
        {"default off, stored choice wins", features(entry(syncDefault, u"OFF")), u"ON",
         u"Success | received enabled default=pending state=Waiting/Waiting | GetValue(fontSync) | "
         u"reapplied 1"},
        {"default off in other letter case means on", features(entry(syncDefault, u"off")), u"",
         u"Success | received enabled default=on state=Waiting/Waiting | GetValue(fontSync) | reapplied 1"},
        {"default without state means on", features(entry(syncDefault, std::nullopt)), std::nullopt,
         u"Success | received enabled default=on state=Waiting/Waiting | GetValue(fontSync) | reapplied 1"},
        {"every sync-default entry asks again; the later wins",
         features(entry(syncDefault, u"OFF") + entry(syncDefault, u"ON")), u"",
         u"Success | received enabled default=on state=DefaultSyncOff/DefaultSyncOff | "
         u"GetValue(fontSync) x2 | reapplied 1"},
        {"not XML: flags untouched, still re-decided", features(entry(loading, u"ENABLED")) + u"<", u"",
         u"Failure | received enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
        {"a lone surrogate does not break the payload", u"<context>\xDC00</context>", u"",
         u"Success | received enabled default=pending state=Waiting/Waiting |  | reapplied 1"},
    };
    for (const auto& c : cases) {
        internals(manager).session.fontsLoadingEnabled = false;
        internals(manager).session.userContextReceived = false;
        internals(manager).session.reapplyStateOnUserContext = true;
        internals(manager).session.glyphdeckEnabled = true;
        internals(manager).session.defaultSyncPreference =
            testing::storedDefault(testing::AccountDefault::pending);
        internals(manager).view.currentState = internals(manager).view.previousState =
            GlyphdeckState::Waiting;
        storePreference(panel_ids::kFontSyncKey, c.storedSync);
        traffic();
        EXPECT_EQ(deliver(c.payload), c.expected) << c.name;
    }
}

TEST_F(UserContextTest, SyncStateIsReDecidedOncePerSignIn) {
    internals(manager).service.tandrelRunning = internals(manager).session.signedIn = true;
    storePreference(panel_ids::kFontSyncKey, u"ON");
    const std::u16string payload = features(entry(u"hxw.fw.loading.HXWFonts", u"ENABLED"));
    EXPECT_EQ(deliver(payload),
              u"Success | received loading enabled default=pending state=Waiting/Waiting | "
              u"GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
              u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId) | reapplied 1");
    EXPECT_EQ(deliver(payload),
              u"Success | received loading enabled default=pending state=Waiting/Waiting |  | reapplied 0");
}

TEST_F(UserContextTest, BothNamesReachTheHandler) {
    testing::HandlerMapsGuard maps;
    manager.registerHandlers();
    for (const char16_t* name : {u"UserContextData", u"qhxn.app.UserContextData"}) {
        internals(manager).session.fontsLoadingEnabled = false;
        AppletMessage message;
        message.messageName = name;
        message.payload = features(entry(u"hxw.fw.loading.HXWFonts", u"ENABLED"));
        AnswerResult answer;
        ASSERT_TRUE(manager.processMessage(name, message.payload, answer, message));
        EXPECT_EQ(std::u16string(answer.status) + u" loading " +
                      intToWString(internals(manager).session.fontsLoadingEnabled),
                  u"Success loading 1");
    }
}

}  // namespace
}  // namespace glyphdeck
