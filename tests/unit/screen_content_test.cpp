/*
 * Checks the XML the panel writes for its UI module: what a run of updateFontView sends for the
 * families in the store, and what buildUIInitData puts into a string. The fixture plants families
 * straight into the manager's store, runs the update under the messenger lock, then reads back the
 * messages RecordingHost kept and the lines LogCapture kept. Sending a marked family clears its
 * mark, so a second run without a change sends nothing. The log is emptied before each run but the
 * recorded messages are not, so a test with several runs clears those itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;
using testing::kArgs;
using testing::kDeclaration;
using testing::LogCapture;
using testing::RecordingHost;
using testing::SentRecord;

// The font fields a test varies through addFamily. The sort order stays a text, so that a case can
// hand in blank, signed or unreadable numbers.
struct FontRow {
    std::u16string id;
    std::u16string status;
    std::u16string sortOrder;
    std::u16string owner;
};

class ScreenContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const HostInterface functions = host.hostInterface();
        manager.wire(kArgs, &functions);
        // UPDATE_SYNCED_SCREEN needs both of these. In the Welcome state an update sends nothing,
        // and without uiInitialized it sends the tray icon request alone.
        internals(manager).view.currentState = GlyphdeckState::Synced;
        internals(manager).view.uiInitialized = true;
        // The texts are copied, changed and published as a whole. @#num@# marks the place of the
        // count, and the first text serves a count of one: 1 gives "Activating 1 font...", 3 gives
        // "Activating 3 fonts...".
        PanelTexts edited = *internals(manager).texts;
        edited.fontSyncingOneFontText = u"Activating @#num@# font...";
        edited.fontSyncingText = u"Activating @#num@# fonts...";
        manager.publishTexts(std::move(edited));
    }

    // A family built through the fonts model from its fonts, marked updated, as the parser leaves it.
    FontFamily& addFamily(const std::u16string& name, const std::vector<FontRow>& fonts) {
        FontFamily family;
        family.familyName = name;
        family.nonLocalizedName = name;
        for (const FontRow& row : fonts) {
            Font font;
            font.id = row.id;
            font.status = row.status;
            font.sortOrder = row.sortOrder;
            font.owner = row.owner;
            updateFont(family, font);
        }
        // Without this mark the family is left out of the view payload, though its downloads still
        // count towards the tray icon and the counting line.
        family.updated = true;
        // The store files the family under its familyName and replaces one of the same name from
        // an earlier call. The returned reference points into the store, not at the local family,
        // so a test can change fields afterwards. SyncedScreenPayload holds one such reference
        // while it adds a second family, which needs a store that does not move its elements on
        // insertion.
        storeFontFamily(internals(manager).fontFamilies, &family);
        return internals(manager).fontFamilies.find(name)->second;
    }

    void updateFontView() {
        // Emptied first, so that logTexts and countOf speak of the latest run alone.
        log.clear();
        platform::ScopedLock guard(manager.messengerLock);
        manager.updateFontView(internals(manager).fontFamilies);
    }

    // What was sent, "; "-separated: the icon type of a tray icon request, or the message name.
    std::u16string traffic() const {
        std::u16string text;
        for (const SentRecord& record : host.sent()) {
            std::u16string entry = record.messageName;
            if (record.messageName == u"ChangeNotificationIcon")
                entry += u" " + textAt(record.payload, u"//iconType");
            text += (text.empty() ? u"" : u"; ") + entry;
        }
        return text;
    }

    // Returns the first view message recorded, not the latest, so a test that has already sent one
    // must call clearSent before it looks at the next. The fallback text makes a missing message
    // readable in a failed comparison.
    std::u16string viewPayload() const {
        for (const SentRecord& record : host.sent())
            if (record.messageName == u"UPDATE_SYNCED_SCREEN")
                return record.payload;
        return u"(none)";
    }

    // The texts of every node the XPath selects in the view payload, ","-separated.
    std::u16string viewTexts(const std::u16string& xpath) const {
        // Parsing undoes one layer of escaping, so the texts are what a reader of the XML gets. An
        // empty result can mean no match or a node without text, and empty nodes at the front
        // leave no comma; viewCount tells these cases apart.
        XmlDocument payload;
        payload.loadXml(viewPayload());
        int count = 0;
        std::u16string texts;
        for (const XmlNode node : payload.selectNodes(xpath, &count))
            texts += (texts.empty() ? u"" : u",") + nodeOwnText(node);
        return texts;
    }

    int viewCount(const std::u16string& xpath) const {
        XmlDocument payload;
        payload.loadXml(viewPayload());
        int count = 0;
        payload.selectNodes(xpath, &count);
        return count;
    }

    static std::u16string textAt(const std::u16string& xml, const std::u16string& xpath) {
        XmlDocument document;
        document.loadXml(xml);
        std::u16string text;
        document.getNodeText(xpath, text);
        return text;
    }

    // Each line ends in a line break, so an empty result means that nothing was logged, not that
    // an empty line was.
    std::u16string logTexts() const {
        std::u16string lines;
        for (const auto& line : log.logged())
            lines += line.text + u"\n";
        return lines;
    }

    // The order matters: members go in reverse, so the manager is destroyed while the log capture
    // and the host's recorder still stand, and whatever it logs or sends on the way out has
    // somewhere to go.
    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager{WorkerTiming{5ms, 20ms}};
};

TEST_F(ScreenContentTest, SyncedScreenPayload) {
    FontFamily& first = addFamily(u"A & B", {{u"f1", u"activated", u"10", u""},
                                             {u"f2", u"activated", u"2", u"Own"},
                                             {u"f3", u"activated", u"", u"Own"},
                                             {u"f4", u"downloading", u"x9", u"Own"}});
    first.familyURL = u"https://kernwell.example/a?x=1&y=2";
    // Index 0 is f1, though it is written last: the store keeps the fonts in the order they were
    // added, and the display order is made for the payload.
    Font& full = first.fonts[0];
    full.variationName = u"Bold <It>";
    full.installState = u"installed";
    full.installStateUpdatedAt = u"t1";
    full.expiredAt = u"e1";
    full.syncFontId = u"s1";
    full.familyWebId = u"w1";
    full.fvd = u"n4";
    // Set so that the exact comparison below would fail if this field were ever written out.
    full.fullName = u"never sent";
    FontFamily& second = addFamily(u"Zeta", {{u"z1", u"conflict", u"1", u"A"},
                                             {u"z2", u"downloadFailed", u"2", u"B"},
                                             {u"z3", u"activated", u"3", u"C"}});
    // Changed after storing, as addFamily gives both names the same value. The familyName must
    // stay as it is, since the store is keyed by it.
    second.nonLocalizedName = u"Zeta \"Pro\"";

    updateFontView();

    EXPECT_EQ(traffic(), u"ChangeNotificationIcon sync; UPDATE_SYNCED_SCREEN");
    EXPECT_EQ(host.sent()[1].route(),
              u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 UPDATE_SYNCED_SCREEN f0100000");
    // The tail of a font that has no more than the FontRow fields. The elements are written even
    // when they have no text, and the string also closes the font's own element.
    const std::u16string empty =
        u"<fontInstallState></fontInstallState><fontInstallStateUpdatedAt></fontInstallStateUpdatedAt>"
        u"<fontExpiredAt></fontExpiredAt><fontSyncFontId></fontSyncFontId><fontFamilyWebId></fontFamilyWebId>"
        u"<fontfvd></fontfvd></fontsInfoList>";
    // Names and titles are escaped twice, the URL once: "&" in a name becomes "&amp;amp;", in the
    // URL "&amp;". The first family's owner is "Own" because owners are compared in stored order,
    // where the blank f1 comes first and is passed over; in display order the blank would come
    // last and count as a mismatch.
    EXPECT_EQ(
        viewPayload(),
        kDeclaration +
            std::u16string(u"<data><fontFamily>"
                           u"<fontFamilyName>A &amp;amp; B</fontFamilyName>"
                           u"<fontFamilyNonLocalizedName>A &amp;amp; B</fontFamilyNonLocalizedName>"
                           u"<fontFamilyURL>https://kernwell.example/a?x=1&amp;y=2</fontFamilyURL>"
                           u"<syncedOneFont>true</syncedOneFont>"
                           u"<fontsInfoList><fontID>f3</fontID><fontTitle></fontTitle>"
                           u"<fontOwner>Own</fontOwner><fontStatus>activated</fontStatus>") +
            empty +
            u"<fontsInfoList><fontID>f4</fontID><fontTitle></fontTitle><fontOwner>Own</fontOwner>"
            u"<fontStatus>downloading</fontStatus>" +
            empty +
            u"<fontsInfoList><fontID>f2</fontID><fontTitle></fontTitle><fontOwner>Own</fontOwner>"
            u"<fontStatus>activated</fontStatus>" +
            empty +
            u"<fontsInfoList><fontID>f1</fontID><fontTitle>Bold &amp;lt;It&amp;gt;</fontTitle>"
            u"<fontOwner></fontOwner><fontStatus>activated</fontStatus>"
            u"<fontInstallState>installed</fontInstallState>"
            u"<fontInstallStateUpdatedAt>t1</fontInstallStateUpdatedAt><fontExpiredAt>e1</fontExpiredAt>"
            u"<fontSyncFontId>s1</fontSyncFontId><fontFamilyWebId>w1</fontFamilyWebId>"
            u"<fontfvd>n4</fontfvd></fontsInfoList>"
            u"<owner>Own</owner><state>downloading</state></fontFamily>"
            u"<fontFamily><fontFamilyName>Zeta</fontFamilyName>"
            u"<fontFamilyNonLocalizedName>Zeta &amp;quot;Pro&amp;quot;</fontFamilyNonLocalizedName>"
            u"<fontFamilyURL></fontFamilyURL><syncedOneFont>true</syncedOneFont>"
            u"<fontsInfoList><fontID>z1</fontID><fontTitle></fontTitle><fontOwner>A</fontOwner>"
            u"<fontStatus>conflict</fontStatus>" +
            empty +
            u"<fontsInfoList><fontID>z2</fontID><fontTitle></fontTitle><fontOwner>B</fontOwner>"
            u"<fontStatus>downloadFailed</fontStatus>" +
            empty +
            u"<fontsInfoList><fontID>z3</fontID><fontTitle></fontTitle><fontOwner>C</fontOwner>"
            u"<fontStatus>activated</fontStatus>" +
            empty +
            u"<owner>Owner Mismatch</owner><state>conflict</state></fontFamily>"
            u"<syncingFonts>Activating 1 font...</syncingFonts></data>");
    // What the UI module reads back: the entity form of the escaped texts.
    EXPECT_EQ(viewTexts(u"//fontFamilyName"), u"A &amp; B,Zeta");
    // The status lines show prevStatus before the run replaces it, while the checks below see the
    // new value. Zeta alone adds a mismatch line, as its owners are A, B and C.
    EXPECT_EQ(logTexts(),
              u"Updating Font : A & B , Font prevStatus = 6, currStatus = 1\n"
              u"Updating Font : Zeta , Font prevStatus = 6, currStatus = 3\n"
              u"Inside: Update Font View, fonts owner in font family: Zeta are mismatch\n");
    EXPECT_FALSE(first.updated || second.updated);
    EXPECT_EQ(first.prevStatus, FamilyStatus::Downloading);
    EXPECT_EQ(second.prevStatus, FamilyStatus::Failed);

    // Nothing changed since: nothing at all goes out, not even the tray icon.
    host.clearSent();
    updateFontView();
    EXPECT_EQ(traffic(), u"");
    EXPECT_EQ(logTexts(), u"");
}

// The leading number of each text decides: a space or sign in front is accepted, letters after it
// are ignored ("5abc" is 5), and a text without a number counts as 0. Numbers too large for the
// type go to the matching end of the list. Equal numbers keep the order in which the fonts were
// added, as "1" and "01" show.
TEST_F(ScreenContentTest, FontsInDisplayOrderOfTheirSortOrder) {
    const std::pair<std::vector<std::u16string>, const char16_t*> cases[] = {
        {{u"10", u"2", u"", u"x"}, u"2,3,1,0"},
        {{u"-3", u" 7", u"+4", u"99999999999999999999999", u"5abc", u"-99999999999999999999999"},
         u"5,0,2,4,1,3"},
        {{u"1", u"1", u"01", u"1"}, u"0,1,2,3"},
    };
    for (const auto& [sortOrders, expected] : cases) {
        host.clearSent();
        std::vector<FontRow> rows;
        // Each font's id is its position in the input, so the expected text reads as a list of
        // positions. One digit per id limits a case to ten fonts.
        for (size_t i = 0; i < sortOrders.size(); ++i)
            rows.push_back(
                {std::u16string(1, static_cast<char16_t>(u'0' + i)), u"activated", sortOrders[i], u""});
        addFamily(u"F", rows);
        updateFontView();
        EXPECT_EQ(viewTexts(u"//fontID"), expected);
    }
}

// The first owner that is not blank becomes the family's, and a later font with another value, a
// blank included, turns it into "Owner Mismatch". So "", A, A gives A, but A, "", A is a mismatch.
// A family without fonts is still sent, with an empty owner.
TEST_F(ScreenContentTest, FamilyOwnerAndItsMismatchLine) {
    const std::pair<std::vector<std::u16string>, const char16_t*> cases[] = {
        {{u"", u"A", u"A"}, u"A"},
        {{u"A", u"", u"A"}, u"Owner Mismatch"},
        {{u"A", u"B", u"C"}, u"Owner Mismatch"},
        {{}, u""},
    };
    for (const auto& [owners, expected] : cases) {
        host.clearSent();
        std::vector<FontRow> rows;
        for (size_t i = 0; i < owners.size(); ++i)
            rows.push_back(
                {std::u16string(1, static_cast<char16_t>(u'0' + i)), u"activated", u"", owners[i]});
        addFamily(u"F", rows);
        updateFontView();
        EXPECT_EQ(viewTexts(u"//fontFamily/owner"), expected);
        // One line per family, even where two fonts differ from the first, as with A, B, C. The
        // count below shows that a mismatch does not cut the list of fonts short.
        EXPECT_EQ(log.countOf(u"Inside: Update Font View, fonts owner in font family: F are mismatch"),
                  std::u16string(expected) == u"Owner Mismatch" ? 1u : 0u);
        EXPECT_EQ(viewCount(u"//fontsInfoList"), static_cast<int>(owners.size()));
    }
}

// The fields the state text is made from, set directly rather than through updateFont, so that a
// case can hold values that disagree with each other.
struct StateTextCase {
    int32_t downloadingCount;
    std::map<std::u16string, std::u16string> failedFonts;
    FamilyStatus currStatus;
    const char16_t* state;
};

// The order of precedence: a running download wins over a conflict, a conflict over a failed
// download, and after these Deactivated decides, with "activated" for the rest. In the second case
// the failed download comes first in the map, so taking the first entry would give the wrong text.
TEST_F(ScreenContentTest, FamilyStateText) {
    const StateTextCase cases[] = {
        {1, {{u"a", u"conflict"}}, FamilyStatus::Downloading, u"downloading"},
        {0, {{u"a", u"downloadFailed"}, {u"b", u"conflict"}}, FamilyStatus::Failed, u"conflict"},
        {0, {{u"a", u"downloadFailed"}}, FamilyStatus::Failed, u"downloadFailed"},
        {0, {}, FamilyStatus::Deactivated, u"deactivated"},
        // A family whose only failed font was removed keeps its status until re-evaluated.
        {0, {}, FamilyStatus::Failed, u"activated"},
    };
    for (const StateTextCase& c : cases) {
        host.clearSent();
        FontFamily family;
        family.familyName = u"F";
        family.downloadingCount = c.downloadingCount;
        family.failedFonts = c.failedFonts;
        family.currStatus = c.currStatus;
        family.updated = true;
        storeFontFamily(internals(manager).fontFamilies, &family);
        updateFontView();
        EXPECT_EQ(viewTexts(u"//fontFamily/state"), c.state);
    }
}

struct CountingCase {
    std::vector<std::pair<bool, int32_t>> families;  // updated, downloading count
    const char16_t* line;
    const char16_t* traffic;
};

// The icon and the counting line add up the downloads of all families, marked or not, while the
// payload lists the marked ones: 1 in F0 and 2 in the unmarked F1 give "Activating 3 fonts..."
// beside F0 alone. The store is not emptied between cases, so a case with fewer families than the
// one before would still count the leftover.
TEST_F(ScreenContentTest, CountingLineAndTrayIconCountEveryFamily) {
    const CountingCase cases[] = {
        {{{true, 0}}, u"", u"ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN"},
        {{{true, 1}}, u"Activating 1 font...", u"ChangeNotificationIcon sync; UPDATE_SYNCED_SCREEN"},
        {{{true, 0}, {false, 1}},
         u"Activating 1 font...",
         u"ChangeNotificationIcon sync; UPDATE_SYNCED_SCREEN"},
        {{{true, 1}, {false, 2}},
         u"Activating 3 fonts...",
         u"ChangeNotificationIcon sync; UPDATE_SYNCED_SCREEN"},
    };
    for (const CountingCase& c : cases) {
        host.clearSent();
        for (size_t i = 0; i < c.families.size(); ++i) {
            FontFamily family;
            family.familyName = u"F" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            family.updated = c.families[i].first;
            family.downloadingCount = c.families[i].second;
            storeFontFamily(internals(manager).fontFamilies, &family);
        }
        updateFontView();
        EXPECT_EQ(traffic(), c.traffic);
        EXPECT_EQ(viewTexts(u"/data/syncingFonts"), c.line);
        EXPECT_EQ(viewTexts(u"//fontFamilyName"), u"F0");
    }
    // The messages of the last case are still there, the icon request first. With three downloads
    // running it still says showCount false and count 0; the icon type alone tells of them.
    EXPECT_EQ(host.sent()[0].payload,
              kDeclaration +
                  std::u16string(u"<NotificationIconData><iconType>sync</iconType>"
                                 u"<showCount>false</showCount><count>0</count></NotificationIconData>"));
}

// Outside the Synced state a run leaves the marks alone, so the families go out with the first run
// after the state returns, without being changed again.
TEST_F(ScreenContentTest, OutsideTheSyncedStateFamiliesStayMarked) {
    addFamily(u"A", {{u"a", u"activated", u"", u""}});
    addFamily(u"B", {{u"b", u"activated", u"", u""}});
    internals(manager).view.currentState = GlyphdeckState::Welcome;
    updateFontView();
    EXPECT_EQ(traffic(), u"");
    EXPECT_TRUE(internals(manager).fontFamilies.find(u"A")->second.updated);

    internals(manager).view.currentState = GlyphdeckState::Synced;
    updateFontView();
    EXPECT_EQ(viewTexts(u"//fontFamilyName"), u"A,B");
}

// Unlike a run outside the Synced state, this one clears the mark although no view payload went
// out, so the mark does not hold the family back for a later run.
TEST_F(ScreenContentTest, BeforeInitOnlyTheTrayIconGoesOut) {
    addFamily(u"A", {{u"a", u"downloading", u"", u""}});
    internals(manager).view.uiInitialized = false;
    updateFontView();
    EXPECT_EQ(traffic(), u"ChangeNotificationIcon sync");
    EXPECT_FALSE(internals(manager).fontFamilies.find(u"A")->second.updated);
}

TEST_F(ScreenContentTest, InitPayload) {
    PanelTexts edited = *internals(manager).texts;
    edited.checkingForUpdateText = u"Checking for update";
    edited.updateHXComponentsProgressHeaderText = u"Halcyra update in progress";
    edited.updateHXComponentsProgressDescText = u"Please wait...";
    // Holds markup and a {0} placeholder: the payload must carry the tag escaped once and the
    // placeholder untouched. The quotes in the next text stay plain, unlike those in family names.
    edited.updateHXComponentsErrorHeaderText =
        u"Error updating Halcyra.<br/>Please click the error icon ({0})";
    edited.updateHXComponentsHeaderText = u"Update pending & \"Proceed\"";
    edited.learnMoreText = u"Learn More";
    edited.errorCodeText = u"Error Code:";
    edited.learnMoreLinkText = u"https://help.example/go/apps_install_hd_error";
    edited.updateNowText = u"Update Now";
    edited.retryText = u"Retry";
    edited.progressPercentageText = u"{0}%";
    manager.publishTexts(std::move(edited));
    std::u16string payload;
    manager.buildUIInitData(payload);

    const std::u16string img = u"../../../Glyphdeck/resource/ui/resources/img/1x/";
    EXPECT_EQ(
        payload,
        kDeclaration + std::u16string(u"<data><screens><startSync><heroImgPath>") + img +
            u"kernwellSyncOn.png</heroImgPath><bulletPoints></bulletPoints></startSync>"
            u"<welcome><heroImgPath>" +
            img +
            u"kernwellSyncOn.png</heroImgPath><bulletPoints></bulletPoints></welcome>"
            u"<syncOff><syncOffImagePath>" +
            img +
            u"Fonts-Pause.png</syncOffImagePath></syncOff><fontsDisabled></fontsDisabled>"
            u"<synced><syncedIconPath>" +
            img + u"notification-checkmark.png</syncedIconPath><syncingNSpinnerImgPath>" + img +
            u"spinner-small-blue.png</syncingNSpinnerImgPath><waitingSpinnerImgPath>" + img +
            u"spinner-small-white.png</waitingSpinnerImgPath></synced><waiting></waiting>"
            u"<syncPackageScreen><checkingForUpdate>Checking for update</checkingForUpdate>"
            u"<updateHXComponentsProgressHeader>Halcyra update in progress</updateHXComponentsProgressHeader>"
            u"<updateHXComponentsProgressDesc>Please wait...</updateHXComponentsProgressDesc>"
            u"<updateHXComponentsErrorHeader>Error updating Halcyra.&lt;br/&gt;Please click the error icon "
            u"({0})</updateHXComponentsErrorHeader>"
            u"<updateHXComponents>Update pending &amp; \"Proceed\"</updateHXComponents>"
            u"<learnMore>Learn More</learnMore><errorCode>Error Code:</errorCode>"
            u"<learnMoreSyncLinkText>https://help.example/go/apps_install_hd_error</learnMoreSyncLinkText>"
            u"<updateNow>Update Now</updateNow><retryUpdate>Retry</retryUpdate>"
            u"<progressPercentage>{0}%</progressPercentage></syncPackageScreen></screens></data>");
    // The log was not cleared, so the single line also shows that setting up the fixture logged
    // nothing. Despite its wording nothing has been sent: buildUIInitData fills the caller's
    // string and leaves the sending to others.
    ASSERT_EQ(log.logged().size(), 1u);
    EXPECT_EQ(log.logged()[0].render(), u"30 SerifonBL/GLYPHDECK// Sending INIT message to UI");
    EXPECT_TRUE(host.sent().empty());
}

// The texts loaded here replace those the fixture published, so the counting line changes too.
// Eleven is the number of texts InitPayload fills in, and each must fall back to "Undefined"
// rather than to an empty element.
TEST_F(ScreenContentTest, TextsTheServiceDoesNotSupplyAreUndefined) {
    host.answer(u"LocManager_CoreExt", u"LocalizeData", u"<undefined/>");
    manager.initLocalization();

    std::u16string payload;
    manager.buildUIInitData(payload);
    XmlDocument init;
    init.loadXml(payload);
    int count = 0;
    std::u16string texts;
    for (const XmlNode node : init.selectNodes(u"//syncPackageScreen/*", &count))
        texts += nodeOwnText(node) + u" ";
    EXPECT_EQ(count, 11);
    EXPECT_EQ(texts,
              u"Undefined Undefined Undefined Undefined Undefined Undefined Undefined Undefined "
              u"Undefined Undefined Undefined ");

    host.clearSent();
    FontFamily family;
    family.familyName = u"F";
    family.updated = true;
    // Two downloads choose the plural text, which is now "Undefined" and has no place for the
    // count, so no number appears.
    family.downloadingCount = 2;
    storeFontFamily(internals(manager).fontFamilies, &family);
    updateFontView();
    EXPECT_EQ(viewTexts(u"/data/syncingFonts"), u"Undefined");
}

}  // namespace
}  // namespace glyphdeck
