/*
 * Checks the exchange with the font agent: reading its font lists into the family store, and
 * sending it list and retry requests. FontsInfoResponse and FontsInfoPush pass their text on to be
 * parsed, which updates the store, records a parse code and marks the font data as changed. Most
 * tests build XML with the helpers below, run one entry point and compare the whole store as text,
 * so an unexpected change to another family also shows. The request tests compare the traffic and
 * rely on sendFontsInfoRequest having created the session's request id before a retry uses it.
 */
#include <gtest/gtest.h>

#include <string>

#include "lifecycle_fixture.h"
#include "manager_test_access.h"
#include "runtime/handler_maps.h"
#include "runtime/text_utils.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

// One font element; properties are given as their XML text, or left out when null.
std::u16string fontXml(const std::u16string& id, const std::u16string& status, const char16_t* properties) {
    // Null properties leave the element out altogether, which makes a font without any family
    // name. The text is copied, so a pointer from a temporary string is fine for the length of the
    // call.
    std::u16string text = u"<font><id>" + id + u"</id><status>" + status + u"</status>";
    if (properties != nullptr)
        text += u"<properties>" + std::u16string(properties) + u"</properties>";
    return text + u"</font>";
}

// The full name is always the family name followed by " Regular", so it repeats the case used by
// the caller: "SERIF" gives "SERIF Regular". An empty url leaves the element out, which the parser
// treats as no URL given.
std::u16string familyProperties(const std::u16string& family, const std::u16string& url = u"") {
    return u"<familyName>" + family + u"</familyName><fullName>" + family + u" Regular</fullName>" +
           (url.empty() ? u"" : u"<familyURL>" + url + u"</familyURL>");
}

std::u16string fontsInfo(const std::u16string& fonts) {
    return u"<fontsInfo>" + fonts + u"</fontsInfo>";
}

class FontAgentProtocolTest : public testing::LifecycleFixture {
  protected:
    void SetUp() override {
        LifecycleFixture::SetUp();
        // A known locale for the tests that do not care about it. It matches none of the plain
        // properties built above, and it appears in the expected log lines. The locale tests
        // overwrite it.
        internals(manager).locale = u"en_US";
    }

    // The store, one line per family: key, the family's names and URL, status, and its fonts with
    // their full names.
    std::u16string families() const {
        // A typical line is "Serif {Serif|Serif|} 2 updated [a Serif Regular activated]". The
        // status is printed as a number: the cases below give 1 with a font still downloading, 2
        // when the fonts are activated, 3 after a conflict or a failed download, and 5 for a
        // family first met through a deactivated font. Failures follow the bracket as id=kind.
        std::u16string text;
        for (const auto& [key, family] : internals(manager).fontFamilies) {
            text += key + u" {" + family.familyName + u"|" + family.nonLocalizedName + u"|" +
                    family.familyURL + u"} " + number(static_cast<int>(family.currStatus)) +
                    (family.updated ? u" updated" : u"") + u" [";
            // No separator is needed straight after the opening bracket. A written font ends with
            // its status text, so the last character is "[" only before the first font.
            for (const Font& font : family.fonts)
                text +=
                    (text.back() == u'[' ? u"" : u", ") + font.id + u" " + font.fullName + u" " + font.status;
            text += u"]";
            for (const auto& [id, kind] : family.failedFonts)
                text += u" " + id + u"=" + kind;
            text += u"\n";
        }
        return text;
    }

    // Log lines from level 10 on, or only those of the given level.
    std::u16string logged(int onlyLevel = 0) const {
        // The level filter is an equality test and not a threshold: logged(10) leaves out the
        // lines of level 30 and 50.
        std::u16string text;
        for (const testing::LoggedLine& line : log.logged()) {
            if (onlyLevel == 0 || line.level == onlyLevel)
                text += line.render() + u"\n";
        }
        return text;
    }

    // What went to the font agent and the analytics service: name and payload, one per line.
    std::u16string agentAndAnalyticsTraffic() const {
        // Filtering by receiver keeps messages to other receivers, such as the panel's views, out
        // of the comparison.
        std::u16string text;
        for (const testing::SentRecord& record : host.sent()) {
            if (record.receiverId == u"TNDL" || record.receiverId == u"Analytics_CoreExt")
                text += record.receiverType + u" " + record.receiverId + u" " + record.messageName + u" " +
                        record.payload + u"\n";
        }
        return text;
    }

    // Building a string from a null pointer is undefined, so a missing status gets a text of its
    // own, which then simply fails the comparison with "Success".
    static std::u16string status(const AnswerResult& answer) {
        return answer.status != nullptr ? answer.status : u"(none)";
    }
};

// One text to parse, with the code expected back and the whole store expected afterwards, as
// families() prints it. The name becomes part of the test's name, so it must be unique within the
// suite and hold only letters and digits.
struct ParseCase {
    const char* name;
    FontMessageKind kind;
    std::u16string text;
    ParseCode code;
    const char16_t* families;
};

// GoogleTest finds this overload by argument lookup and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCodeTest : public FontAgentProtocolTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseCodeTest, GivesTheCodeOfTheLastFailureMet) {
    // Calls the parser directly, without the message handlers around it, so the text must hold the
    // element that the kind looks for. The store starts empty in every case.
    EXPECT_EQ(manager.parseFontsInfo(GetParam().text, GetParam().kind), GetParam().code);
    EXPECT_EQ(families(), GetParam().families);
}

const std::u16string kSerif = familyProperties(u"Serif");

// A failure outranks success, and the later of two failures decides the code: conflict then
// downloadFailed gives DownloadFailedMet, and the reverse order gives ConflictMet, though an
// activated font follows in both. The family keeps status 3 in both, and its failures print in id
// order, not in order of arrival. FontsParsed does not mean that a font was found: an empty list
// gives it in FontsInfo mode, while a push without fonts gives NothingParsed.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParseCodeTest,
    ::testing::Values(
        ParseCase{"EmptyFontListIsParsed", FontMessageKind::FontsInfo, fontsInfo(u""), ParseCode::FontsParsed,
                  u""},
        ParseCase{"PushWithoutFontsIsNothing", FontMessageKind::Push, u"<push><other/></push>",
                  ParseCode::NothingParsed, u""},
        ParseCase{"PushWithAFont", FontMessageKind::Push,
                  u"<push>" + fontXml(u"a", u"activated", kSerif.c_str()) + u"</push>",
                  ParseCode::FontsParsed, u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated]\n"},
        ParseCase{
            "ConflictThenDownloadFailed", FontMessageKind::FontsInfo,
            fontsInfo(fontXml(u"a", u"conflict", kSerif.c_str()) +
                      fontXml(u"b", u"downloadFailed", kSerif.c_str()) +
                      fontXml(u"c", u"activated", kSerif.c_str())),
            ParseCode::DownloadFailedMet,
            u"Serif {Serif|Serif|} 3 updated [a Serif Regular conflict, b Serif Regular downloadFailed, c "
            u"Serif Regular activated] a=conflict b=downloadFailed\n"},
        ParseCase{
            "DownloadFailedThenConflict", FontMessageKind::Push,
            u"<push>" + fontXml(u"b", u"downloadFailed", kSerif.c_str()) +
                fontXml(u"a", u"conflict", kSerif.c_str()) + fontXml(u"c", u"activated", kSerif.c_str()) +
                u"</push>",
            ParseCode::ConflictMet,
            u"Serif {Serif|Serif|} 3 updated [b Serif Regular downloadFailed, a Serif Regular conflict, c "
            u"Serif Regular activated] a=conflict b=downloadFailed\n"},
        // The font list is looked for anywhere in the text, under any fontsInfo element.
        ParseCase{"FontsUnderAnyFontsInfo", FontMessageKind::FontsInfo,
                  u"<response><x>" + fontsInfo(fontXml(u"a", u"activated", kSerif.c_str())) + u"</x>" +
                      fontsInfo(fontXml(u"b", u"activated", kSerif.c_str())) + u"</response>",
                  ParseCode::FontsParsed,
                  u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated, b Serif Regular activated]\n"},
        ParseCase{"PushFontsOfTheWrongModeAreNotRead", FontMessageKind::FontsInfo,
                  u"<push>" + fontXml(u"a", u"activated", kSerif.c_str()) + u"</push>",
                  ParseCode::FontsParsed, u""},
        ParseCase{"OtherModeReadsNothing", FontMessageKind{2},
                  fontsInfo(fontXml(u"a", u"activated", kSerif.c_str())), ParseCode::NothingParsed, u""},
        ParseCase{"EmptyText", FontMessageKind::FontsInfo, u"", ParseCode::NothingParsed, u""},
        ParseCase{"MalformedText", FontMessageKind::Push,
                  u"<push>" + fontXml(u"a", u"activated", kSerif.c_str()), ParseCode::NothingParsed, u""},
        // A status text outside the six leaves "deactivated": the font goes, or its family is
        // stored empty.
        ParseCase{"UnknownStatus", FontMessageKind::FontsInfo,
                  fontsInfo(fontXml(u"a", u"Activated", kSerif.c_str())), ParseCode::FontsParsed,
                  u"Serif {Serif|Serif|} 5 updated []\n"},
        ParseCase{"FontWithoutPropertiesJoinsTheNamelessFamily", FontMessageKind::FontsInfo,
                  fontsInfo(fontXml(u"a", u"activated", nullptr)), ParseCode::FontsParsed,
                  u" {||} 2 updated [a  activated]\n"},
        // Later children of the same name win, and an invalid status does not undo a valid one.
        ParseCase{"LaterChildrenReplaceEarlierOnes", FontMessageKind::FontsInfo,
                  fontsInfo(u"<font><id>a</id><status>downloading</status><properties>" + kSerif +
                            u"</properties><id>b</id><status>bogus</status><properties>" +
                            familyProperties(u"Sans") + u"</properties></font>"),
                  ParseCode::FontsParsed, u"Sans {Sans|Sans|} 1 updated [b Sans Regular downloading]\n"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// One locale of the system with the localized names offered for a single font. The expected store
// shows which entry was chosen.
struct LocaleCase {
    const char* name;
    const char16_t* locale;
    std::u16string entries;  // the locale elements under properties/i18n/locales
    std::u16string families;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

class LocaleMatchTest : public FontAgentProtocolTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleMatchTest, PicksTheLocalizedNames) {
    // Replaces the locale from SetUp before the parse, because the names are chosen while the font
    // is being read.
    internals(manager).locale = GetParam().locale;
    // The plain names come before the localized ones, so the family "Serif" is what remains when
    // no entry matches.
    const std::u16string properties =
        familyProperties(u"Serif") + u"<i18n><locales>" + GetParam().entries + u"</locales></i18n>";
    // The properties string is a named local because fontXml takes a bare pointer to it.
    manager.parseFontsInfo(fontsInfo(fontXml(u"a", u"activated", properties.c_str())),
                           FontMessageKind::FontsInfo);
    EXPECT_EQ(families(), GetParam().families);
}

// An empty tag still writes an empty ianaTag element, which is a different input from an entry
// that has no such element. The full name is the family name followed by " Full", so a result
// shows where both names came from.
std::u16string entry(const std::u16string& tag, const std::u16string& name) {
    return u"<locale><ianaTag>" + tag + u"</ianaTag><fullName>" + name + u" Full</fullName><familyName>" +
           name + u"</familyName></locale>";
}

const std::u16string kHant = entry(u"zh-Hant", u"Hant");
const std::u16string kZh = entry(u"zh", u"Zh");
const std::u16string kZhTw = entry(u"zh_TW", u"ZhTw");
const std::u16string kEnUs = entry(u"en_US", u"EnUs");
const std::u16string kEnHyphen = entry(u"en-US", u"EnHyphen");
const std::u16string kEn = entry(u"en", u"En");
// Written out by hand because entry() cannot leave the tag element out.
const std::u16string kNoTag =
    u"<locale><fullName>NoTag Full</fullName><familyName>NoTag</familyName></locale>";
const std::u16string kEmptyTag = entry(u"", u"EmptyTag");
// Tagged for the language alone and with an empty full name, to show that the two names are taken
// over independently.
const std::u16string kEnEmptyFull =
    u"<locale><ianaTag>en</ianaTag><fullName></fullName><familyName>EnOnly</familyName></locale>";
const std::u16string kRegular = u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated]\n";

// zh_TW accepts "zh-Hant" or "zh" and zh_CN accepts "zh-Hans", while zh_TW does not accept its own
// spelling. en_US accepts "en_US" or "en" but not "en-US". The last matching entry wins: en_US,
// en, zh ends with "En". The localized family name also becomes the store's key, while the second
// name in the braces stays "Serif". An empty localized full name leaves "Serif Regular" in place
// even though the family name changes to "EnOnly".
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleMatchTest,
    ::testing::Values(LocaleCase{"ZhTwMatchesItsScriptTag", u"zh_TW", kZhTw + kHant,
                                 u"Hant {Hant|Serif|} 2 updated [a Hant Full activated]\n"},
                      LocaleCase{"ZhTwMatchesItsLanguage", u"zh_TW", kZhTw + kZh,
                                 u"Zh {Zh|Serif|} 2 updated [a Zh Full activated]\n"},
                      LocaleCase{"ZhTwDoesNotMatchItself", u"zh_TW", kZhTw, kRegular},
                      LocaleCase{"ZhCnMatchesItsScriptTag", u"zh_CN", entry(u"zh-Hans", u"Hans") + kHant,
                                 u"Hans {Hans|Serif|} 2 updated [a Hans Full activated]\n"},
                      LocaleCase{"EnUsMatchesItself", u"en_US", kEnHyphen + kEnUs,
                                 u"EnUs {EnUs|Serif|} 2 updated [a EnUs Full activated]\n"},
                      LocaleCase{"EnUsMatchesItsLanguage", u"en_US", kEn + kEnHyphen,
                                 u"En {En|Serif|} 2 updated [a En Full activated]\n"},
                      LocaleCase{"HyphenatedEnUsDoesNotMatch", u"en_US", kEnHyphen, kRegular},
                      // Without "_" the language is empty, so an entry without a tag matches.
                      LocaleCase{"LocaleWithoutUnderscoreMatchesAMissingTag", u"en", kNoTag,
                                 u"NoTag {NoTag|Serif|} 2 updated [a NoTag Full activated]\n"},
                      LocaleCase{"LocaleWithoutUnderscoreMatchesAnEmptyTag", u"en", kEmptyTag,
                                 u"EmptyTag {EmptyTag|Serif|} 2 updated [a EmptyTag Full activated]\n"},
                      LocaleCase{"LocaleWithoutUnderscoreMatchesItself", u"en", kEn + kZh,
                                 u"En {En|Serif|} 2 updated [a En Full activated]\n"},
                      LocaleCase{"WithUnderscoreAMissingTagDoesNotMatch", u"en_US", kNoTag, kRegular},
                      LocaleCase{"TheLastMatchWins", u"en_US", kEnUs + kEn + kZh,
                                 u"En {En|Serif|} 2 updated [a En Full activated]\n"},
                      LocaleCase{"AnEmptyLocalizedFullNameKeepsTheReceivedOne", u"en_US",
                                 kEnUs + kEnEmptyFull,
                                 u"EnOnly {EnOnly|Serif|} 2 updated [a Serif Regular activated]\n"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

TEST_F(FontAgentProtocolTest, ReadsEveryPropertyOfAFont) {
    // The properties hold fullName twice and the first one counts, so "ignored" must not appear.
    // The conflicting font's name is a child of the font itself, beside the properties and not
    // inside them.
    manager.parseFontsInfo(
        fontsInfo(
            u"<font><id>f1</id><status>conflict</status><conflictingFontName>Serif Old</conflictingFontName>"
            u"<properties><familyName>Serif</familyName><fullName>Serif Bold</fullName>"
            u"<variationName>Bold</variationName><owner>own</owner><installState>st</installState>"
            u"<installStateUpdatedAt>t1</installStateUpdatedAt><expiredAt>t2</expiredAt>"
            u"<syncFontId>s1</syncFontId><familyWebId>w1</familyWebId><fvd>n7</fvd>"
            u"<sortOrder>7</sortOrder><familyURL>/serif</familyURL><fullName>ignored</fullName>"
            u"</properties></font>"),
        FontMessageKind::FontsInfo);
    // at() throws when the family or the font is missing, which fails the test instead of reading
    // a font that is not there.
    const Font& font = internals(manager).fontFamilies.at(u"Serif").fonts.at(0);
    EXPECT_EQ(font.id + u"|" + font.fullName + u"|" + font.status + u"|" + font.conflictingFontName + u"|" +
                  font.variationName + u"|" + font.sortOrder + u"|" + font.owner + u"|" + font.installState +
                  u"|" + font.installStateUpdatedAt + u"|" + font.expiredAt + u"|" + font.syncFontId + u"|" +
                  font.familyWebId + u"|" + font.fvd,
              u"f1|Serif Bold|conflict|Serif Old|Bold|7|own|st|t1|t2|s1|w1|n7");
    EXPECT_EQ(families(), u"Serif {Serif|Serif|/serif} 3 updated [f1 Serif Bold conflict] f1=conflict\n");
}

TEST_F(FontAgentProtocolTest, AFamilyStoredUnderAnotherCaseKeepsItsNamesAndTakesOnlyAGivenUrl) {
    manager.parseFontsInfo(
        fontsInfo(fontXml(u"a", u"activated", familyProperties(u"Serif", u"/one").c_str())),
        FontMessageKind::FontsInfo);
    // "SERIF" finds the family stored as "Serif", whose key and names stay as they were, while the
    // new font keeps its own full name "SERIF Regular". This message has no URL, so "/one"
    // remains. One font is still downloading, which moves the status from 2 to 1.
    manager.parseFontsInfo(fontsInfo(fontXml(u"b", u"downloading", familyProperties(u"SERIF").c_str())),
                           FontMessageKind::FontsInfo);
    EXPECT_EQ(
        families(),
        u"Serif {Serif|Serif|/one} 1 updated [a Serif Regular activated, b SERIF Regular downloading]\n");
    // The same font id replaces the stored font in place and does not add a second one. With both
    // fonts activated the status returns to 2, and the URL given this time replaces the old one.
    manager.parseFontsInfo(
        fontsInfo(fontXml(u"b", u"activated", familyProperties(u"serif", u"/two").c_str())),
        FontMessageKind::FontsInfo);
    EXPECT_EQ(families(),
              u"Serif {Serif|Serif|/two} 2 updated [a Serif Regular activated, b serif Regular activated]\n");
}

TEST_F(FontAgentProtocolTest, ADeactivatedFontRemovesItselfButLeavesTheStatus) {
    // The deactivated font x creates the family Mono without any font, at status 5. Font a first
    // sets Serif to 3 by its conflict and is then removed together with its failure entry. The
    // status stays 3, although the one font left is activated.
    manager.parseFontsInfo(
        fontsInfo(fontXml(u"x", u"deactivated", familyProperties(u"Mono").c_str()) +
                  fontXml(u"a", u"conflict", kSerif.c_str()) + fontXml(u"b", u"activated", kSerif.c_str()) +
                  fontXml(u"a", u"deactivated", kSerif.c_str())),
        FontMessageKind::FontsInfo);
    EXPECT_EQ(families(),
              u"Mono {Mono|Mono|} 5 updated []\n"
              u"Serif {Serif|Serif|} 3 updated [b Serif Regular activated]\n");
}

TEST_F(FontAgentProtocolTest, LogsTheLocaleOncePerPropertiesElement) {
    // Two fonts arrive but only the first has a properties element, so the locale line appears
    // once.
    manager.parseFontsInfo(
        fontsInfo(fontXml(u"a", u"activated", kSerif.c_str()) + fontXml(u"b", u"activated", nullptr)),
        FontMessageKind::FontsInfo);
    EXPECT_EQ(logged(10), u"10 SerifonBL/GLYPHDECK// Current OS Locale: en_US\n");
}

TEST_F(FontAgentProtocolTest, FontsInfoResponseReadsTheFirstFontListAndLogsIt) {
    internals(manager).view.panelVisible = true;
    // The response holds two font lists and only the first is handled. Font b therefore appears
    // neither in the logged text nor in the store, unlike a direct call of parseFontsInfo, which
    // gathers fonts from every list in the text.
    const AnswerResult answer = manager.FontsInfoResponse(
        u"<response><fontsInfo>" + fontXml(u"a", u"activated", kSerif.c_str()) + u"</fontsInfo><fontsInfo>" +
        fontXml(u"b", u"activated", kSerif.c_str()) + u"</fontsInfo></response>");
    EXPECT_EQ(status(answer), u"Success");
    EXPECT_EQ(answer.text, u"");
    // The order matters here: the received text is logged before it is parsed, and the return code
    // after the font lines. Code 3 is the one for fonts parsed without a failure.
    EXPECT_EQ(
        logged(),
        u"30 SerifonBL/GLYPHDECK// FontsInfoResponse Message Received from Vexlite\n"
        u"30 SerifonBL/GLYPHDECK// Vexlite Message Received: <fontsInfo><font><id>a</id><status>activated"
        u"</status><properties><familyName>Serif</familyName><fullName>Serif Regular</fullName>"
        u"</properties></font></fontsInfo>\n"
        u"10 SerifonBL/GLYPHDECK// Current OS Locale: en_US\n"
        u"30 SerifonBL/GLYPHDECK// Updated Font Serif Regular from family Serif with status activated\n"
        u"30 SerifonBL/GLYPHDECK// Parsed Vexlite Message with return code: 3\n"
        u"30 SerifonBL/GLYPHDECK// GlobalMessageHandler: UpdateRequired\n");
    EXPECT_EQ(families(), u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated]\n");
    // The wait is over, the parse code is 3 and the fontsInfo flag is 1, which marks the session
    // as having had its answer.
    EXPECT_EQ(viewState(),
              u"state=Waiting/Waiting waiting 0 ids  parse 3 allowed 1 visible 1 inFlight 0 initialized 0 "
              u"fontsInfo 1");
    EXPECT_TRUE(internals(manager).view.fontDataChanged);
}

TEST_F(FontAgentProtocolTest, FontsInfoPushLogsTheWholePayloadAndSetsTheErrorPinLine) {
    internals(manager).session.syncOff = false;
    const std::u16string push = u"<push>" + fontXml(u"a", u"downloadFailed", kSerif.c_str()) + u"</push>";
    // A push is logged from its root element on, whereas a response is logged from its font list
    // on.
    EXPECT_EQ(status(manager.FontsInfoPush(push)), u"Success");
    // The failure is reported at level 50 while the font is being stored, ahead of its ordinary
    // update line. The pin line comes only after the return code, which is 2 here for a failed
    // download.
    EXPECT_EQ(
        logged(),
        u"30 SerifonBL/GLYPHDECK// FontsInfoPush Message Received from Vexlite\n"
        u"30 SerifonBL/GLYPHDECK// Vexlite Message Received: " +
            push +
            u"\n"
            u"10 SerifonBL/GLYPHDECK// Current OS Locale: en_US\n"
            u"50 SerifonBL/GLYPHDECK//revaluateFontFamilyStatus The Font syncing failed due to download "
            u"error\n"
            u"30 SerifonBL/GLYPHDECK// Updated Font Serif Regular from family Serif with status "
            u"downloadFailed\n"
            u"30 SerifonBL/GLYPHDECK// Parsed Vexlite Message with return code: 2\n"
            u"10 SerifonBL/GLYPHDECK// Setting Error Pin on Menu Bar\n"
            u"30 SerifonBL/GLYPHDECK// GlobalMessageHandler: UpdateRequired\n");
}

TEST_F(FontAgentProtocolTest, HandleVexliteMessageRecordsEachParseAndEndsTheWait) {
    // Goes in below the two message handlers. The wait ends and the parse code is recorded as
    // usual, but the fontsInfo flag stays 0, since it is FontsInfoResponse that sets it.
    manager.handleVexliteMessage(fontsInfo(fontXml(u"a", u"downloadFailed", kSerif.c_str())),
                                 FontMessageKind::FontsInfo);
    EXPECT_EQ(viewState(),
              u"state=Waiting/Waiting waiting 0 ids  parse 2 allowed 1 visible 0 inFlight 0 initialized 0 "
              u"fontsInfo 0");
    // Cleared by hand so that the check below proves the second call sets it again.
    internals(manager).view.fontDataChanged = false;
    // A kind that the parser does not know reads nothing. The earlier code 2 is still overwritten,
    // the data still counts as changed, and the store keeps its font and failure.
    manager.handleVexliteMessage(fontsInfo(fontXml(u"b", u"activated", kSerif.c_str())), FontMessageKind{7});
    EXPECT_EQ(internals(manager).view.lastParseCode, ParseCode::NothingParsed);
    EXPECT_TRUE(internals(manager).view.fontDataChanged);
    EXPECT_EQ(families(),
              u"Serif {Serif|Serif|} 3 updated [a Serif Regular downloadFailed] a=downloadFailed\n");
}

// A payload that holds less than a complete answer, or something else altogether, with the code
// and the store it must leave behind.
struct BadResponseCase {
    const char* name;
    std::u16string payload;
    ParseCode code;
    const char16_t* families;
};

void PrintTo(const BadResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class BadResponseTest : public FontAgentProtocolTest,
                        public ::testing::WithParamInterface<BadResponseCase> {};

// Whatever arrives counts as the answer: the flags move on and the host gets "Success".
TEST_P(BadResponseTest, StillCountsAsTheAnswer) {
    EXPECT_EQ(status(manager.FontsInfoResponse(GetParam().payload)), u"Success");
    // The code and the store depend on the payload; the three flags below must come out the same
    // for all of them.
    EXPECT_EQ(internals(manager).view.lastParseCode, GetParam().code);
    EXPECT_EQ(families(), GetParam().families);
    EXPECT_TRUE(internals(manager).session.fontsInfoReceived);
    EXPECT_TRUE(internals(manager).view.fontDataChanged);
    EXPECT_FALSE(internals(manager).view.waitingForFontsInfo);
}

// A font list counts only inside a response element. A response cut short still yields what came
// before the break: font a is stored in full, and the half-read font b has neither names nor a
// status, so it leaves the nameless family empty at status 5. The parser called directly gives
// NothingParsed for cut text, as the MalformedText case shows. In the surrogate case the stray
// units vanish, so "a" and "Serif" remain; the "r" after the escape ends it because it is not a
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Payloads, BadResponseTest,
    ::testing::Values(
        BadResponseCase{"Empty", u"", ParseCode::NothingParsed, u""},
        BadResponseCase{"NotXml", u"fonts, please", ParseCode::NothingParsed, u""},
        BadResponseCase{"NoFontList", u"<response><fonts/></response>", ParseCode::NothingParsed, u""},
        BadResponseCase{"FontListOutsideAResponse", fontsInfo(fontXml(u"a", u"activated", nullptr)),
                        ParseCode::NothingParsed, u""},
        BadResponseCase{"EmptyFontList", u"<response><fontsInfo/></response>", ParseCode::FontsParsed, u""},
        // The parser keeps what came before the error, and that is read.
        BadResponseCase{
            "CutShort",
            u"<response><fontsInfo>" + fontXml(u"a", u"activated", kSerif.c_str()) + u"<font><id>b</id><stat",
            ParseCode::FontsParsed,
            u" {||} 5 updated []\n"
            u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated]\n"},
        BadResponseCase{
            "LoneSurrogatesAreDropped",
            u"<response>" +
                fontsInfo(fontXml(u"a\xD800", u"activated", familyProperties(u"Se\xDC00rif").c_str())) +
                u"</response>",
            ParseCode::FontsParsed, u"Serif {Serif|Serif|} 2 updated [a Serif Regular activated]\n"}),
    [](const ::testing::TestParamInfo<BadResponseCase>& info) { return info.param.name; });

TEST_F(FontAgentProtocolTest, AHugeFontListIsReadWhole) {
    // Dividing the index by ten puts ten fonts in each family, so 20000 fonts give 2000 families,
    // F0 to F1999. The last font, 19999, must be the last of F1999, which shows that nothing was
    // cut off at the end.
    constexpr int kFonts = 20000;
    std::u16string fonts;
    for (int i = 0; i < kFonts; ++i)
        fonts +=
            fontXml(intToWString(i), u"activated", familyProperties(u"F" + intToWString(i / 10)).c_str());
    EXPECT_EQ(status(manager.FontsInfoResponse(u"<response>" + fontsInfo(fonts) + u"</response>")),
              u"Success");
    EXPECT_EQ(internals(manager).view.lastParseCode, ParseCode::FontsParsed);
    EXPECT_EQ(internals(manager).fontFamilies.size(), kFonts / 10u);
    EXPECT_EQ(internals(manager).fontFamilies.at(u"F1999").fonts.back().id, u"19999");
}

TEST_F(FontAgentProtocolTest, FontListRequestsShareOneSessionRequestId) {
    // At least one view must exist, or the request is not sent at all.
    internals(manager).view.uiInstanceIds = {u"A"};
    manager.sendFontsInfoRequest();
    manager.sendFontsInfoRequest();
    // Read after both calls. Finding this same id in both recorded requests shows that the first
    // call created it and the second reused it.
    const std::u16string id = internals(manager).service.sessionRequestId;
    // The id is generated, so its length is checked and its text is taken from the session. An
    // empty id stops the test here, because two empty ids would also be equal.
    ASSERT_EQ(id.size(), 38u);
    const std::u16string request =
        u"CmdCtr TNDL tndl.fonts.FontsInfoRequest " + std::u16string(kDeclaration) +
        u"<request><type>FontsInfoRequest</type><requestId>" + id + u"</requestId></request>\n";
    EXPECT_EQ(agentAndAnalyticsTraffic(), request + request);
    EXPECT_EQ(logged(),
              u"30 SerifonBL/GLYPHDECK// Handling FontsInfoRequest\n"
              u"30 SerifonBL/GLYPHDECK// Sending FontsInfoRequest msg to Vexlite\n"
              u"30 SerifonBL/GLYPHDECK// Handling FontsInfoRequest\n"
              u"30 SerifonBL/GLYPHDECK// Sending FontsInfoRequest msg to Vexlite\n");
}

TEST_F(FontAgentProtocolTest, NoFontListRequestWithoutAView) {
    // Without a view the call ends before it creates a request id, so the id is still empty
    // afterwards.
    manager.sendFontsInfoRequest();
    EXPECT_EQ(agentAndAnalyticsTraffic(), u"");
    EXPECT_EQ(internals(manager).service.sessionRequestId, u"");
    EXPECT_EQ(logged(),
              u"30 SerifonBL/GLYPHDECK// Handling FontsInfoRequest\n"
              u"30 SerifonBL/GLYPHDECK// Request will not be made until view is created\n");
}

// What the filtered traffic holds for one font: the retry request, then the analytics event that
// carries the font id as Product_ID. The second analytics message of the pair is not part of this
// text and is added by the caller.
std::u16string retryTraffic(const std::u16string& requestId, const std::u16string& fontId) {
    return u"CmdCtr TNDL tndl.fonts.RetryFontSyncRequest " + std::u16string(kDeclaration) +
           u"<request><type>RetryFontSyncRequest</type><requestId>" + requestId + u"</requestId><fontId>" +
           fontId +
           u"</fontId></request>\n"
           u"Applet Analytics_CoreExt qhxn.analytics.umr.sendEvent " +
           std::u16string(kDeclaration) +
           u"<event><eventCode>QHXN_FONTS_RETRY</eventCode><eventSubCode>NULL_SUB_CODE</eventSubCode>"
           u"<eventParamData><eventParam name=\"Product_ID\">" +
           fontId + u"</eventParam></eventParamData></event>\n";
}

// The name alone, without a payload, to match the way the retry test records this message.
const std::u16string kIngest = u"Applet Analytics_CoreExt qhxn.analytics.ingest.sendEvent\n";

TEST_F(FontAgentProtocolTest, RetryPostsOneRequestAndOneEventPairPerFontInIdOrder) {
    internals(manager).view.uiInstanceIds = {u"A"};
    // Creates the session's request id, which the retries below must carry.
    manager.sendFontsInfoRequest();
    // Marks where the retry's own traffic starts, so the list request above stays out of the
    // comparison.
    const size_t before = host.sent().size();
    // The fonts are given as f3, f1, f2 and must go out as f1, f2, f3. The kind of failure makes
    // no difference: a conflict and a failed download send the same request.
    manager.retryFontSync({{u"f3", u"conflict"}, {u"f1", u"downloadFailed"}, {u"f2", u"conflict"}});
    // A retry switches updates off, and they are still off when the call returns.
    EXPECT_FALSE(internals(manager).updatesAllowed.load());

    std::u16string traffic;
    for (size_t i = before; i < host.sent().size(); ++i) {
        const testing::SentRecord record = host.sent()[i];
        traffic += record.receiverType + u" " + record.receiverId + u" " + record.messageName;
        // The ingest form is the analytics record's own business; the umr form shows the event.
        traffic +=
            record.messageName == u"qhxn.analytics.ingest.sendEvent" ? u"\n" : u" " + record.payload + u"\n";
    }
    const std::u16string id = internals(manager).service.sessionRequestId;
    EXPECT_EQ(traffic, retryTraffic(id, u"f1") + kIngest + retryTraffic(id, u"f2") + kIngest +
                           retryTraffic(id, u"f3") + kIngest);
}

TEST_F(FontAgentProtocolTest, RetryBeforeAnyFontListRequestSendsAnEmptyRequestId) {
    // A retry uses the session's id as it stands and does not create one, so the request goes out
    // with an empty requestId element.
    manager.retryFontSync({{u"f1", u"conflict"}});
    EXPECT_EQ(host.sent().at(0).payload,
              std::u16string(kDeclaration) +
                  u"<request><type>RetryFontSyncRequest</type><requestId></requestId>"
                  u"<fontId>f1</fontId></request>");
}

TEST_F(FontAgentProtocolTest, ServesTheFourFontAgentMessages) {
    // The handler tables are global, so the guard is set up before registerHandlers changes them.
    testing::HandlerMapsGuard maps;
    manager.registerHandlers();
    for (const char16_t* name : {u"qhxn.fonts.FontsInfoResponse", u"qhxn.fonts.FontsInfoPush",
                                 u"RetryFontSyncResponse", u"qhxn.fonts.RetryFontSyncResponse"}) {
        AnswerResult answer;
        // Looks the names up in the payload table alone, so a name registered only as a message
        // handler would fail here.
        EXPECT_TRUE(dispatchPayloadHandler(handlerTables.current(), manager, name, u"<x/>", answer))
            << toUtf8(name);
        EXPECT_EQ(status(answer), u"Success") << toUtf8(name);
    }
    // The text "<x/>" holds neither a response nor a push, so nothing was parsed, and yet all four
    // names answered "Success".
    EXPECT_EQ(internals(manager).view.lastParseCode, ParseCode::NothingParsed);
}

}  // namespace
}  // namespace glyphdeck
