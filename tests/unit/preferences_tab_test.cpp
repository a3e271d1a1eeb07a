/*
 * Drives the preferences tab through its three messages: the tab's icon and name, the values its
 * controls show, and the changes the user makes there. Tests set the manager's internal state and
 * the host's stored answers, call a handler, then compare the answer, the messages sent and the
 * state left behind. The control values travel in a message of their own, not in the handler's
 * answer, so both are checked. The last test goes through registration and dispatch by name
 * instead of calling the handlers directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "manager_test_access.h"
#include "recording_host.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

// Both arguments go into the XML unescaped, so a caller must pass text that is already valid as
// element content.
std::u16string prefAction(const std::u16string& action, const std::u16string& value) {
    return u"<data><UserAction>" + action + u"</UserAction><Value>" + value + u"</Value></data>";
}

class PreferencesTabTest : public testing::SyncFixture {
  protected:
    // Keeps a null status apart from an empty one: "|" is an empty text with an empty status,
    // while "...|(none)" is a text whose status was never set.
    static std::u16string answerOf(const AnswerResult& answer) {
        return answer.text + u"|" + (answer.status != nullptr ? answer.status : u"(none)");
    }
};

TEST_F(PreferencesTabTest, MetadataCarriesTheIconAndTheNameLocalizedEachTime) {
    PanelTexts fetched;
    // A second text is published beforehand, to show later that storing the localized tab name
    // leaves the other texts as they were.
    fetched.retryText = u"Retry";
    manager.publishTexts(fetched);
    host.answer(ids::kLocManager, u"LocalizeData", u"<localizedData><data>Schriften</data></localizedData>");
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(answerOf(manager.GetPreferencesMetadata(u"ignored")),
                  std::u16string(kDeclaration) +
                      u"<PanelPreferencesMetadata><icon>Fonts</icon><tabName>Schriften</tabName>"
                      u"</PanelPreferencesMetadata>|(none)");
        // The last message sent is the localization request, and it carries the key together with
        // its English default.
        EXPECT_NE(host.last().payload.find(u">$$$/QHXN/FontsPrefs/TabName=Fonts<"), std::u16string::npos);
    }
    // Two calls make two requests: the name is asked for again even though the first call has
    // already published it.
    EXPECT_EQ(traffic(), u"LocalizeData x2");
    EXPECT_EQ(manager.currentTexts()->tabNameText, u"Schriften");
    EXPECT_EQ(manager.currentTexts()->retryText, u"Retry");

    // An answer without a data element does not fail the call; the tab is then named "Undefined".
    host.answer(ids::kLocManager, u"LocalizeData", u"<undefined/>");
    EXPECT_EQ(answerOf(manager.GetPreferencesMetadata(u"")),
              std::u16string(kDeclaration) +
                  u"<PanelPreferencesMetadata><icon>Fonts</icon><tabName>Undefined</tabName>"
                  u"</PanelPreferencesMetadata>|(none)");
}

TEST_F(PreferencesTabTest, MetadataWhileHiddenIsTheEmptyStatusWithoutLocalizing) {
    PanelTexts earlier;
    earlier.tabNameText = u"Earlier";
    manager.publishTexts(earlier);
    makeHidden();
    EXPECT_EQ(answerOf(manager.GetPreferencesMetadata(u"")), u"|");
    EXPECT_EQ(traffic(true), u"IsPanelHidden x2");
    // The hidden answer returns before the tab name is touched, so the text published earlier
    // survives.
    EXPECT_EQ(manager.currentTexts()->tabNameText, u"Earlier");

    // Font loading off for the user counts as hidden too.
    makeVisible();
    // The panel itself is visible again here, so the empty answer below comes from this flag
    // alone.
    internals(manager).session.fontsLoadingEnabled = false;
    EXPECT_EQ(answerOf(manager.GetPreferencesMetadata(u"")), u"|");
    EXPECT_EQ(traffic(), u"");
}

TEST_F(PreferencesTabTest, ShowingPreferencesSendsTheControlsValues) {
    // The sync control is "undisabled" only when the service runs, the user is enabled and the
    // panel is not frozen; the last three rows break one of these conditions each. The stored
    // choice is shown regardless: with the service not running, "ON" still gives true next to a
    // disabled control. The fourth row stores "on", which is not "ON" and so reads as false.
    const struct {
        const char* name;
        bool running;
        bool enabled;
        bool frozen;
        std::optional<std::u16string> fontSync;
        std::optional<std::u16string> tray;
        const char16_t* controls;
    } cases[] = {
        {"usable, sync off, tray on", true, true, false, u"OFF", u"1",
         u"<userPreferenceIsFontSyncOn>false</userPreferenceIsFontSyncOn>"
         u"<syncOnOffControlState>undisabled</syncOnOffControlState>"
         u"<notificationPref1Value>checked</notificationPref1Value>"},
        {"no stored choice is sync on; an empty tray answer is unchecked", true, true, false, u"", u"",
         u"<userPreferenceIsFontSyncOn>true</userPreferenceIsFontSyncOn>"
         u"<syncOnOffControlState>undisabled</syncOnOffControlState>"
         u"<notificationPref1Value>unchecked</notificationPref1Value>"},
        {"service not running", false, true, false, u"ON", u"0",
         u"<userPreferenceIsFontSyncOn>true</userPreferenceIsFontSyncOn>"
         u"<syncOnOffControlState>disabled</syncOnOffControlState>"
         u"<notificationPref1Value>unchecked</notificationPref1Value>"},
        {"disabled for the user", true, false, false, u"on", std::nullopt,
         u"<userPreferenceIsFontSyncOn>false</userPreferenceIsFontSyncOn>"
         u"<syncOnOffControlState>disabled</syncOnOffControlState>"
         u"<notificationPref1Value>unchecked</notificationPref1Value>"},
        {"frozen by the package workflow", true, true, true, std::nullopt, u"1",
         u"<userPreferenceIsFontSyncOn>true</userPreferenceIsFontSyncOn>"
         u"<syncOnOffControlState>disabled</syncOnOffControlState>"
         u"<notificationPref1Value>checked</notificationPref1Value>"},
    };
    for (const auto& c : cases) {
        // Every row sets all five inputs, so nothing carries over from the row before.
        internals(manager).service.tandrelRunning = c.running;
        internals(manager).session.glyphdeckEnabled = c.enabled;
        internals(manager).deployment.freezePanel = c.frozen;
        storePreference(u"fontSync", c.fontSync);
        storePreference(u"fonts.general.showTrayNotifications", c.tray);
        // Clears the record after the setup, so that the count of three below belongs to this
        // call.
        host.clearSent();
        EXPECT_EQ(answerOf(manager.ShowingPreferences(u"ignored")), u"|Success") << c.name;
        // Two preference reads, then the message to the UI. The assertion also guards the use of
        // last() below.
        ASSERT_EQ(host.sent().size(), 3u) << c.name;
        EXPECT_EQ(host.last().route() + u" " + host.last().payload,
                  std::u16string(u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 ShowingPreferences "
                                 u"f0100000 ") +
                      kDeclaration + u"<data>" + c.controls + u"</data>")
            << c.name;
    }
}

// The action table: what each change sends and does, and what the handler answers.
TEST_F(PreferencesTabTest, ActionsOfTheTab) {
    // A change is refused with Failure when the payload does not parse or lacks UserAction or
    // Value, even if the action present is a known one. An unknown action with both elements is
    // answered Success and does nothing, so its 2/2 waiting 0 is the state the setup leaves.
    // Switching sync off ends in those same numbers, so there the request sent is what tells it
    // from doing nothing. The tray switch also sends an analytics event; the home feed switch does
    // not.
    const struct {
        const char* name;
        std::u16string payload;
        const char16_t* expected;  // answer | traffic | sync state
    } cases[] = {
        {"switch on", prefAction(u"SyncOn", u"true"),
         u"Success | tndl.fonts.UpdatePreferencesRequest(ON syncOnId) | state 0/0 waiting 1"},
        {"switch off", prefAction(u"SyncOn", u"false"),
         u"Success | tndl.fonts.UpdatePreferencesRequest(OFF syncOffId) | state 2/2 waiting 0"},
        {"only exactly true turns it on", prefAction(u"SyncOn", u"TRUE"),
         u"Success | tndl.fonts.UpdatePreferencesRequest(OFF syncOffId) | state 2/2 waiting 0"},
        {"a digit is not true", prefAction(u"SyncOn", u"1"),
         u"Success | tndl.fonts.UpdatePreferencesRequest(OFF syncOffId) | state 2/2 waiting 0"},
        {"an empty value is not true", prefAction(u"SyncOn", u""),
         u"Success | tndl.fonts.UpdatePreferencesRequest(OFF syncOffId) | state 2/2 waiting 0"},
        {"only the first action counts",
         u"<data><UserAction>SyncOn</UserAction><UserAction>fontShowHomeFeed</UserAction><Value>true</Value>"
         u"</data>",
         u"Success | tndl.fonts.UpdatePreferencesRequest(ON syncOnId) | state 0/0 waiting 1"},
        {"tray notifications on", prefAction(u"fontShowOsNotification", u"true"),
         u"Success | SetValue(fonts.general.showTrayNotifications 1); qhxn.analytics.ingest.sendEvent | "
         u"state 2/2 waiting 0"},
        {"tray notifications off", prefAction(u"fontShowOsNotification", u"no"),
         u"Success | SetValue(fonts.general.showTrayNotifications 0); qhxn.analytics.ingest.sendEvent | "
         u"state 2/2 waiting 0"},
        {"home feed on: no event", prefAction(u"fontShowHomeFeed", u"true"),
         u"Success | SetValue(fonts.general.showTimelineNotifications 1) | state 2/2 waiting 0"},
        {"home feed off", prefAction(u"fontShowHomeFeed", u"false"),
         u"Success | SetValue(fonts.general.showTimelineNotifications 0) | state 2/2 waiting 0"},
        {"an action in other letter case is no action", prefAction(u"syncon", u"true"),
         u"Success |  | state 2/2 waiting 0"},
        {"no Value element", u"<data><UserAction>SyncOn</UserAction></data>",
         u"Failure |  | state 2/2 waiting 0"},
        {"no UserAction element", u"<data><Value>true</Value></data>", u"Failure |  | state 2/2 waiting 0"},
        {"not XML", u"<data><UserAction>SyncOn", u"Failure |  | state 2/2 waiting 0"},
        {"invalid UTF-16", u"\xDC00", u"Failure |  | state 2/2 waiting 0"},
    };
    for (const auto& c : cases) {
        // Rows change the state they run in: "switch on" leaves 0/0 waiting 1, which would spoil
        // the row after it without a new setup.
        makeServing();
        // Called for its side effect: it takes away what has been recorded so far, so the row's
        // traffic holds just what the handler sends.
        traffic();
        const AnswerResult answer = manager.HandlePrefMessagesFromUI(c.payload);
        // Joins answer, traffic and state into one line. For "switch on" that is "Success", the ON
        // request, then "state 0/0 waiting 1": current state, previous state, and the waiting flag
        // as a number.
        EXPECT_EQ(std::u16string(answer.status) + u" | " + traffic() + u" | state " +
                      intToWString(static_cast<int>(internals(manager).view.currentState)) + u"/" +
                      intToWString(static_cast<int>(internals(manager).view.previousState)) + u" waiting " +
                      intToWString(internals(manager).view.waitingForFontsInfo),
                  c.expected)
            << c.name;
        // The outcome is told by the status alone; the text stays empty on failure too.
        EXPECT_EQ(answer.text, u"") << c.name;
    }
}

TEST_F(PreferencesTabTest, OsNotificationEventIsTheIngestFormOnly) {
    // One choice takes two forms: "true" is stored as "1" but reported in the event as "checked",
    // and "false" as "0" and "unchecked".
    const struct {
        const char16_t* value;
        const char16_t* eventValue;
    } cases[] = {{u"true", u"checked"}, {u"false", u"unchecked"}};
    for (const auto& c : cases) {
        host.clearSent();
        manager.HandlePrefMessagesFromUI(prefAction(u"fontShowOsNotification", c.value));
        // The stored value and one event, nothing more; a second form of the event would make it
        // three.
        ASSERT_EQ(host.sent().size(), 2u);
        EXPECT_EQ(host.last().route() + u" " + host.last().payload,
                  std::u16string(u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 "
                                 u"qhxn.analytics.ingest.sendEvent f0100000 ") +
                      kDeclaration +
                      u"<event><eventParamData><eventParam name=\"event.workflow\">Settings</eventParam>"
                      u"<eventParam name=\"event.subcategory\">Preferences:Halcyra</eventParam>"
                      u"<eventParam name=\"event.type\">click</eventParam>"
                      u"<eventParam name=\"event.subtype\">show-os-notifications</eventParam>"
                      u"<eventParam name=\"event.value\">" +
                      c.eventValue +
                      u"</eventParam><eventParam name=\"ui.view_type\">Fonts</eventParam></eventParamData>"
                      u"</event>");
        // The preference is written first and the event follows, hence index 0 here and last()
        // above. The std::u16string in the comparison makes it compare characters; two plain
        // pointers would compare addresses.
        EXPECT_EQ(host.sent()[0].payload, std::u16string(kDeclaration) +
                                              u"<z4prefs><appID>com.quorvel.qhx.notifications</appID>"
                                              u"<key>fonts.general.showTrayNotifications</key><value>" +
                                              (c.value == std::u16string(u"true") ? u"1" : u"0") +
                                              u"</value><encrypted>false</encrypted><persist>true</persist>"
                                              u"</z4prefs>");
    }
}

// The payload is the line's argument, never its format: a "%s" in it is printed as it stands.
TEST_F(PreferencesTabTest, EachChangeIsLoggedWithItsPayload) {
    // An action the handler does not know, so the line is expected even for a change that has no
    // effect.
    const std::u16string payload = prefAction(u"nothing", u"%s %d");
    manager.HandlePrefMessagesFromUI(payload);
    ASSERT_FALSE(log.logged().empty());
    // Index 0 means the payload is logged ahead of any other line the handling may write.
    EXPECT_EQ(log.logged()[0].render(),
              u"20 SerifonBL/Glyphdeck_BL// HandlePrefMessagesFromUI...." + payload);
}

TEST_F(PreferencesTabTest, TheThreeMessagesAreServedUnderTheirNames) {
    testing::HandlerMapsGuard handlers;
    manager.registerHandlers();
    for (const char16_t* name :
         {u"GetPreferencesMetadata", u"ShowingPreferences", u"HandlePrefMessagesFromUI"}) {
        AnswerResult answer;
        AppletMessage message;
        message.messageName = name;
        // One payload serves all three messages, since the first two handlers gave their usual
        // answers to "ignored" above. The home feed action keeps the third one's traffic to a
        // single SetValue, with no event.
        message.payload = prefAction(u"fontShowHomeFeed", u"true");
        // A true result says that the name was served; which handler served it shows in the
        // traffic below.
        EXPECT_TRUE(manager.processMessage(name, message.payload, answer, message))
            << testing::printable(name);
    }
    // Each handler leaves its own trace, in the order of the loop: the localization request for
    // the metadata, two reads and the UI message for showing the tab, and one write for the
    // change. A name bound to the wrong handler would alter this list.
    EXPECT_EQ(traffic(),
              u"LocalizeData; GetValue(fontSync); GetValue(fonts.general.showTrayNotifications); "
              u"ShowingPreferences; "
              u"SetValue(fonts.general.showTimelineNotifications 1)");
}

}  // namespace
}  // namespace glyphdeck
