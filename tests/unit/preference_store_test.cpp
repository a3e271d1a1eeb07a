/*
 * Pins down the messages that read and write stored preferences, and how the stored answers become
 * the two switches of PrefsData. The fixture's host records what the manager sends and answers
 * from the values the test stored. Both helpers flatten an outcome into one string, so a table row
 * can state it whole: request() for a message sent, prefsWith() for the switches read back and
 * whether the sync default was logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "panel/panel_vocabulary.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

class PreferenceStoreTest : public testing::SyncFixture {
  protected:
    // The route of the one message the call sent, then its payload.
    std::u16string request(const std::function<void()>& call) {
        // Drops what was sent earlier, so that the count of one below covers this call alone.
        host.clearSent();
        call();
        EXPECT_EQ(host.sent().size(), 1u);
        const testing::SentRecord& record = host.last();
        return record.receiverType + u" " + record.receiverId + u"/" + record.receiverVersion + u" " +
               record.messageName + u" " + record.payload;
    }

    // "sync on/off tray on/off", plus " (defaulted)" when the unset sync preference was taken as on.
    std::u16string prefsWith(std::optional<std::u16string> sync, std::optional<std::u16string> tray) {
        // An absent value (nullopt) and an empty one are stored as different cases, although the
        // table below expects the same switches from both.
        storePreference(panel_ids::kFontSyncKey, std::move(sync));
        storePreference(panel_ids::kShowTrayNotificationsKey, std::move(tray));
        // The "(defaulted)" mark rests on a log line, so a line left by an earlier case must be
        // gone before the read.
        log.clear();
        // Both switches start as true, so an "off" in the result proves that the call wrote it.
        PrefsData prefs{true, true};
        manager.GetPrefsData(prefs);
        return std::u16string(prefs.fontSyncOn ? u"sync on" : u"sync off") +
               (prefs.showTrayNotifications ? u" tray on" : u" tray off") +
               (logLines({u"GetPrefsData: Setting sync on"}).empty() ? u"" : u" (defaulted)");
    }
};

TEST_F(PreferenceStoreTest, RequestPayloads) {
    const std::u16string prefix = std::u16string(u"Applet Z4Prefs_CoreExt/1.0 ");
    // The expected text is the message name, a blank and the payload after its declaration.
    struct Case {
        std::function<void(SerifonMessageManager&)> call;
        std::u16string expected;
    } cases[] = {
        {[](SerifonMessageManager& m) {
             // Global scope adds the <global> element at the end; the app-scope cases below have
             // none.
             m.setPreference(u"com.quorvel.qhx.fonts", u"fontSync", u"OFF", PreferenceScope::global);
         },
         u"SetValue <z4prefs><appID>com.quorvel.qhx.fonts</appID><key>fontSync</key><value>OFF</value>"
         u"<encrypted>false</encrypted><persist>true</persist><global>true</global></z4prefs>"},
        {[](SerifonMessageManager& m) {
             m.setPreference(u"com.quorvel.qhx.notifications", u"fonts.general.showTrayNotifications", u"0",
                             PreferenceScope::app);
         },
         u"SetValue <z4prefs><appID>com.quorvel.qhx.notifications</appID>"
         u"<key>fonts.general.showTrayNotifications</key><value>0</value><encrypted>false</encrypted>"
         u"<persist>true</persist></z4prefs>"},
        {[](SerifonMessageManager& m) { m.setPreference(u"app", u"k", u"a&b<c", PreferenceScope::app); },
         u"SetValue <z4prefs><appID>app</appID><key>k</key><value>a&amp;b&lt;c</value>"
         u"<encrypted>false</encrypted><persist>true</persist></z4prefs>"},
        {[](SerifonMessageManager& m) {
             // A read carries <default> in place of <value> and has no <persist>; an empty default
             // is still sent, as an empty element.
             m.getPreference(u"com.quorvel.qhx.fonts", u"fontSync", u"", PreferenceScope::global);
         },
         u"GetValue <z4prefs><appID>com.quorvel.qhx.fonts</appID><key>fontSync</key><default></default>"
         u"<encrypted>false</encrypted><global>true</global></z4prefs>"},
        {[](SerifonMessageManager& m) {
             m.getPreference(u"com.quorvel.qhx.notifications", u"fonts.general.showTrayNotifications", u"1",
                             PreferenceScope::app);
         },
         u"GetValue <z4prefs><appID>com.quorvel.qhx.notifications</appID>"
         u"<key>fonts.general.showTrayNotifications</key><default>1</default><encrypted>false</encrypted>"
         u"</z4prefs>"},
    };
    for (const Case& c : cases) {
        // Splits at the first blank, which ends the message name: for "SetValue <z4prefs>..." the
        // blank is at 8 and body is 9, so the declaration goes between "SetValue " and the
        // payload.
        const size_t body = c.expected.find(u' ') + 1;
        EXPECT_EQ(request([&] { c.call(manager); }),
                  prefix + c.expected.substr(0, body) + kDeclaration + c.expected.substr(body));
    }
}

TEST_F(PreferenceStoreTest, ReadReturnsTheHostsAnswerAsIs) {
    // Blanks and markup around the value would show any trimming or parsing of the answer.
    storePreference(u"fontSync", u" <b>OFF</b> ");
    EXPECT_EQ(manager.getPreference(u"com.quorvel.qhx.fonts", u"fontSync", u"", PreferenceScope::global),
              u" <b>OFF</b> ");
}

TEST_F(PreferenceStoreTest, PrefsDataComparesExactly) {
    // Sync is on for exactly "ON", or by default when the answer is empty or absent; tray is on
    // for exactly "1" and has no such default. So "on" with "true" gives both off, and so does a
    // single trailing blank, as in "ON " and "1 ".
    const struct {
        std::optional<std::u16string> sync;
        std::optional<std::u16string> tray;
        const char16_t* expected;
    } cases[] = {
        {u"", u"1", u"sync on tray on (defaulted)"},
        {std::nullopt, std::nullopt, u"sync on tray off (defaulted)"},
        {u"ON", u"", u"sync on tray off"},
        {u"OFF", u"0", u"sync off tray off"},
        {u"on", u"true", u"sync off tray off"},
        {u"ON ", u"1 ", u"sync off tray off"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefsWith(c.sync, c.tray), c.expected);
}

TEST_F(PreferenceStoreTest, PrefsDataReadsSyncThenTray) {
    PrefsData prefs;
    manager.GetPrefsData(prefs);
    EXPECT_EQ(traffic(), u"GetValue(fontSync); GetValue(fonts.general.showTrayNotifications)");
}

}  // namespace
}  // namespace glyphdeck
