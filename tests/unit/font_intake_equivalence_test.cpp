// The font message handlers read fonts straight from the payload's parsed document and update the
// stored families in place. The font list was first read another way: the fontsInfo element cut out
// as text and parsed again, each font's properties likewise, and each family copied out of the store
// and back. The reference below is that way, kept here to show on payloads that a round trip
// changes (character references, white space, nesting, truncation) that both give the host the same
// log lines and leave the same model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lifecycle_fixture.h"
#include "manager_test_access.h"
#include "runtime/log.h"
#include "runtime/text_utils.h"

namespace glyphdeck {
namespace {

// Matching is exact and case-sensitive. A text outside this list leaves the font's earlier status
// in place: in the RepeatedChildren case "nonsense" follows "downloading", and the font stays
// "downloading".
bool isFontStatus(const std::u16string& text) {
    for (const char16_t* status :
         {u"activated", u"deactivated", u"downloading", u"downloadFailed", u"conflict", u"installFailed"}) {
        if (text == status)
            return true;
    }
    return false;
}

// Writes the properties element out as text, parses that text on its own and reads the fields from
// the new tree. If the text does not parse, font, family and savedUrl keep the values they had.
// The family URL is returned twice, in the family and in savedUrl, because the caller may replace
// the whole family with a stored one.
void referenceReadProperties(XmlNode properties, const std::u16string& locale, Font& font, FontFamily& family,
                             std::u16string& savedUrl) {
    std::u16string localizedFullName;
    std::u16string localizedFamilyName;
    std::u16string text;
    nodeToXmlString(properties, text);
    XmlDocument document;
    if (!document.loadXml(text))
        return;
    std::u16string copy = locale;
    // Logged once for each properties element that parses, and before the renaming below, so zh_TW
    // shows up under that name. The log is part of the comparison, so the number and place of
    // these lines matter.
    logging::panel(logging::kDetail, u"Current OS Locale: %s", copy);
    const size_t underscore = copy.find(u'_');
    // The language has to be taken before the Chinese names are replaced, since "zh-Hant" has no
    // underscore to split at. "ja_JP" gives "ja". A locale without an underscore, such as "en",
    // gives an empty language, which then equals any tag that reads as empty.
    const std::u16string language = underscore == std::u16string::npos ? u"" : copy.substr(0, underscore);
    if (copy == u"zh_TW")
        copy = u"zh-Hant";
    else if (copy == u"zh_CN")
        copy = u"zh-Hans";
    int count = 0;
    // The path matches at any depth inside the copied properties, so entries in a properties
    // element nested further down count too. There is no break: the last matching entry wins and
    // overwrites both names, even with empty texts. In the Nesting case "Deep" is taken this way,
    // while "Stray" is not, because an x element stands between locales and locale.
    for (XmlNode entry : document.selectNodes(u"//properties/i18n/locales/locale", &count)) {
        const std::u16string tag = nodeOwnText(childElement(entry, u"ianaTag"));
        if (tag == copy || tag == language) {
            localizedFullName = nodeOwnText(childElement(entry, u"fullName"));
            localizedFamilyName = nodeOwnText(childElement(entry, u"familyName"));
        }
    }
    XmlNode root;
    document.getRootNode(root);
    const auto read = [&](const char16_t* name) { return nodeOwnText(childElement(root, name)); };
    // These assignments are unconditional. When a font has two properties elements, the second
    // replaces everything the first one gave, including fields that the second does not contain.
    family.familyName = read(u"familyName");
    // Copied before any localized name is applied, so it keeps the name as the message gave it
    // while familyName may change below.
    family.nonLocalizedName = family.familyName;
    font.variationName = read(u"variationName");
    font.owner = read(u"owner");
    font.installState = read(u"installState");
    font.installStateUpdatedAt = read(u"installStateUpdatedAt");
    font.expiredAt = read(u"expiredAt");
    font.syncFontId = read(u"syncFontId");
    font.familyWebId = read(u"familyWebId");
    font.fvd = read(u"fvd");
    font.sortOrder = read(u"sortOrder");
    family.familyURL = read(u"familyURL");
    savedUrl = family.familyURL;
    font.fullName = read(u"fullName");
    // An empty localized text counts as no translation, so the name read from the properties
    // stays. The two names are checked separately: an entry may replace the full name and leave
    // the family name alone.
    if (!localizedFullName.empty())
        font.fullName = localizedFullName;
    if (!localizedFamilyName.empty())
        family.familyName = localizedFamilyName;
}

// Mode 1 reads a fontsInfo element and mode 0 a push message. Empty or unparsable text, a missing
// root and any other mode return 0 and leave the store untouched. Otherwise the result starts at 3
// for mode 1 and 0 for mode 0, and a downloadFailed status sets it to 2 and a conflict to 1. The
// last of those two in the message wins, and other statuses do not reset it. For kRealistic it
// goes from 3 to 2 at font b2 and stays there.
int referenceParseFontsInfo(const std::u16string& text, int mode, const std::u16string& locale,
                            FontFamilyStore& store) {
    XmlDocument document;
    XmlNode root;
    if (text.empty() || !document.loadXml(text) || !document.getRootNode(root))
        return 0;
    int code = 0;
    std::u16string fontsPath;
    if (mode == 1) {
        code = 3;
        // The leading slashes also find lists nested deeper in the text, such as the one inside y
        // in the Nesting case. A font must still be a direct child of its list element, so the
        // font under "other" in the Push case is skipped.
        fontsPath = u"//fontsInfo/font";
    } else if (mode == 0) {
        fontsPath = u"//push/font";
    } else {
        return 0;
    }
    int count = 0;
    for (XmlNode fontElement : document.selectNodes(fontsPath, &count)) {
        // Fresh objects for each font, so nothing read for one font leaks into the next. A font
        // without properties is therefore looked up under the name a new FontFamily starts with.
        Font font;
        FontFamily family;
        std::u16string savedUrl;
        // Children are applied in document order, so a repeated id, name or valid status replaces
        // the earlier one.
        for (XmlNode child = fontElement.first_child(); child; child = child.next_sibling()) {
            const std::u16string name = nodeName(child);
            if (name == u"id") {
                font.id = nodeOwnText(child);
            } else if (name == u"conflictingFontName") {
                font.conflictingFontName = nodeOwnText(child);
            } else if (name == u"status") {
                const std::u16string status = nodeOwnText(child);
                if (isFontStatus(status))
                    font.status = status;
                // The code is set from each status element as it is met, not from the status the
                // font ends up with. A font with downloadFailed followed by deactivated gives 2
                // and is still removed below.
                if (status == u"downloadFailed")
                    code = 2;
                if (status == u"conflict")
                    code = 1;
            } else if (name == u"properties") {
                referenceReadProperties(child, locale, font, family, savedUrl);
            }
        }
        const auto found = store.find(family.familyName);
        if (found != store.end()) {
            // The stored family replaces the one just read, so its own names and fonts survive and
            // the new nonLocalizedName is dropped. Only a non-empty URL is carried over: with
            // en_US, the empty familyURL of a1 leaves the "/serif" of kSeed in place.
            family = found->second;
            if (!savedUrl.empty())
                family.familyURL = savedUrl;
        }
        family.updated = true;
        // This decides on the last valid status of the font. Both calls work on the local copy,
        // which reaches the store only through storeFontFamily below.
        if (font.status != u"deactivated")
            updateFont(family, font);
        else
            removeFont(family, font.id, kFindFontIndex, DownloadingCount::adjust);
        // Reached when the last font was removed, or when a deactivated font names a family that
        // was not stored, like x1 with "Gone" in kRealistic. Such an empty family is still passed
        // on to be stored.
        if (family.fonts.empty())
            family.currStatus = FamilyStatus::Deactivated;
        storeFontFamily(store, &family);
        // Matters for a push only, whose code starts at 0: the first font that reports neither
        // failure nor conflict raises it to 3. A push without fonts thus returns 0, while a
        // response with an empty fontsInfo returns 3. A later failure or conflict still overrides
        // the 3.
        if (code == 0)
            code = 3;
    }
    return code;
}

// Logs the text it was given, parses it into the manager's store and keeps the result in
// lastParseCode, which outcome() reads. As the whole text is logged, the comparison also covers
// how the fontsInfo element is written out, character by character.
void referenceHandleVexliteMessage(SerifonMessageManager& manager, const std::u16string& text, int mode) {
    logging::panel(logging::kInfo, u"Vexlite Message Received: %s", text);
    internals(manager).view.lastParseCode = static_cast<ParseCode>(
        referenceParseFontsInfo(text, mode, internals(manager).locale, internals(manager).fontFamilies));
    logging::panel(logging::kInfo, u"Parsed Vexlite Message with return code: %d",
                   internals(manager).view.lastParseCode);
    // The line appears only when all three hold: the panel is hidden, the code is
    // DownloadFailedMet and syncing is not off.
    if (!internals(manager).view.panelVisible &&
        internals(manager).view.lastParseCode == ParseCode::DownloadFailedMet &&
        !internals(manager).session.syncOff)
        logging::panel(logging::kDetail, u"Setting Error Pin on Menu Bar");
}

// Cuts one fontsInfo element out as text and hands it on in mode 1, so its texts go through a
// second parse here and those in properties through a third.
void referenceFontsInfoResponse(SerifonMessageManager& manager, const std::u16string& payload) {
    logging::panel(logging::kInfo, u"FontsInfoResponse Message Received from Vexlite");
    XmlDocument document;
    // The result is not checked: the selection runs on whatever tree the load left behind, which
    // is what payloads like CutShort exercise. If nothing matches, the text stays empty, the parse
    // code becomes 0, and the log lines around it are still written.
    document.loadXml(payload);
    std::u16string text;
    if (const XmlNode fontsInfo = document.selectNode(u"//response/fontsInfo"))
        nodeToXmlString(fontsInfo, text);
    referenceHandleVexliteMessage(manager, text, 1);
    logging::panel(logging::kInfo, u"GlobalMessageHandler: UpdateRequired");
}

// The payload is passed on unchanged in mode 0, so ids and statuses are read from the first parse
// and only the properties are written out and parsed again.
void referenceFontsInfoPush(SerifonMessageManager& manager, const std::u16string& payload) {
    logging::panel(logging::kInfo, u"FontsInfoPush Message Received from Vexlite");
    referenceHandleVexliteMessage(manager, payload, 0);
    logging::panel(logging::kInfo, u"GlobalMessageHandler: UpdateRequired");
}

// Every field of every stored family and font.
std::u16string renderStore(const FontFamilyStore& store) {
    // Flags, counts and statuses are all printed as plain numbers, so a difference in any of them
    // changes the text.
    const auto n = [](int value) { return intToWString(value); };
    std::u16string text;
    // Families come out in store order and fonts in the order they hold in their family, so a mere
    // change of order fails the comparison. The key is printed next to familyName because the two
    // can differ, for instance in letter case. A new field in Font or FontFamily has to be added
    // here, or the tests will not notice differences in it.
    for (const auto& [key, family] : store) {
        text += u"[" + key + u"] " + family.familyName + u"|" + family.nonLocalizedName + u"|" +
                family.familyURL + u"|" + n(family.updated) + u"|" + n(static_cast<int>(family.prevStatus)) +
                u"|" + n(static_cast<int>(family.currStatus)) + u"|" + n(family.downloadingCount) + u"|" +
                n(family.syncedOneFont) + u"\n";
        for (const Font& f : family.fonts)
            text += u"  " + f.id + u"|" + f.fullName + u"|" + f.status + u"|" + f.conflictingFontName + u"|" +
                    f.variationName + u"|" + f.sortOrder + u"|" + f.owner + u"|" + f.installState + u"|" +
                    f.installStateUpdatedAt + u"|" + f.expiredAt + u"|" + f.syncFontId + u"|" +
                    f.familyWebId + u"|" + f.fvd + u"\n";
        for (const auto& [id, kind] : family.failedFonts)
            text += u"  ! " + id + u"=" + kind + u"\n";
    }
    return text;
}

// One hand-written payload. The flag push chooses the handler that receives it, and locale is set
// on the manager before either reader runs.
struct IntakeCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    bool push;
    const char16_t* locale;
    std::u16string payload;
};

// GoogleTest finds this by argument type and uses it to describe the parameter. Without it, the
// struct would be shown as raw bytes.
void PrintTo(const IntakeCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns everything a reader leaves behind into one string. Each call to outcome() moves the mark
// in the log forward, so two runs on the same manager can be told apart.
class IntakeFixture : public testing::LifecycleFixture {
  protected:
    void SetUp() override {
        LifecycleFixture::SetUp();
        // Skips what the base fixture logged during its own set-up, which has to come first.
        seenLines = log.logged().size();
    }

    // The log lines since the last call, the model and the parse code, for one comparison.
    std::u16string outcome() {
        std::u16string text;
        // Taken once, so the loop works on a fixed list and seenLines ends at its length. A second
        // call right after the first returns no log lines, only the store and the code.
        const auto lines = log.logged();
        for (; seenLines < lines.size(); ++seenLines)
            text += lines[seenLines].render() + u"\n";
        return text + renderStore(internals(manager).fontFamilies) + u"code " +
               intToWString(static_cast<int>(internals(manager).view.lastParseCode));
    }

    // Number of log lines already reported by outcome() or skipped by SetUp().
    size_t seenLines = 0;
};

// The base fixture already brings in the GoogleTest test class, so only the parameter interface is
// added here.
class FontIntakeEquivalenceTest : public IntakeFixture, public ::testing::WithParamInterface<IntakeCase> {};

// A store already holding a family, so that merging, case folding and the URL rule are exercised.
constexpr const char16_t* kSeed =
    u"<response><fontsInfo><font><id>s1</id><status>conflict</status><properties><familyName>Serif</"
    u"familyName>"
    u"<fullName>Serif Old</fullName><familyURL>/serif</familyURL></properties></font></fontsInfo></response>";

// Runs kSeed and then the payload through the reference, records the outcome, and repeats both
// with the real handlers. The seed always arrives as a response, even when the case itself is a
// push.
TEST_P(FontIntakeEquivalenceTest, GivesTheSameLogAndModelAsTheCopyingReader) {
    internals(manager).locale = GetParam().locale;
    referenceFontsInfoResponse(manager, kSeed);
    if (GetParam().push)
        referenceFontsInfoPush(manager, GetParam().payload);
    else
        referenceFontsInfoResponse(manager, GetParam().payload);
    const std::u16string expected = outcome();

    // Both runs share one manager, so the first run's families must go. Otherwise the second would
    // merge into them instead of starting from an empty store.
    internals(manager).fontFamilies.clear();
    manager.FontsInfoResponse(kSeed);
    if (GetParam().push)
        manager.FontsInfoPush(GetParam().payload);
    else
        manager.FontsInfoResponse(GetParam().payload);
    EXPECT_EQ(outcome(), expected);
}

// One entry is chosen by language and one by the replaced locale name: ja_JP matches "ja", and
// zh_TW matches "zh-Hant" after the renaming. en_US matches neither and keeps the unlocalized
// names. It must stay defined above kRealistic, which is built from it when the program starts.
const std::u16string kLocales =
    u"<i18n><locales><locale><ianaTag>ja</ianaTag><fullName>\u660E\u671D</fullName><familyName>\u660E"
    u"</familyName></locale><locale><ianaTag>zh-Hant</ianaTag><fullName>\u660E\u9AD4</fullName>"
    u"<familyName>\u9AD4</familyName></locale></locales></i18n>";

// Covers the main paths in one list: a1 has an empty URL, s1 updates the font from kSeed and
// brings a new URL, b1 and b2 name the same family but only b1 has translations, and x1 removes a
// font that was never stored.
const std::u16string kRealistic =
    u"<response><requestId>{1}</requestId><fontsInfo>"
    u"<font><id>a1</id><status>activated</status><properties><familyName>Serif</familyName>"
    u"<fullName>Serif Regular</fullName><variationName>Regular</variationName><owner>me</owner>"
    u"<sortOrder>4</sortOrder><familyURL></familyURL>" +
    kLocales +
    u"</properties></font>"
    u"<font><id>s1</id><status>activated</status><properties><familyName>SERIF</familyName>"
    u"<fullName>Serif Bold</fullName><familyURL>/serif-2</familyURL></properties></font>"
    u"<font><id>b1</id><status>downloading</status><properties><familyName>Sans</familyName>"
    u"<fullName>Sans Regular</fullName>" +
    kLocales +
    u"</properties></font>"
    u"<font><id>b2</id><status>downloadFailed</status><properties><familyName>Sans</familyName>"
    u"<fullName>Sans Italic</fullName></properties></font>"
    u"<font><id>x1</id><status>deactivated</status><properties><familyName>Gone</familyName></properties></"
    u"font>"
    u"</fontsInfo></response>";

// Each entry becomes one test, named by the function at the end. Nesting puts font o in the family
// "Deep" with "Outer" as its unlocalized name, and its conflict keeps the code at 1 although the
// nested font i is activated. In RepeatedChildren the second properties element has no familyName,
// so the name read from the first one is lost.
INSTANTIATE_TEST_SUITE_P(
    Payloads, FontIntakeEquivalenceTest,
    ::testing::Values(
        IntakeCase{"Realistic", false, u"en_US", kRealistic},
        IntakeCase{"RealisticLocalized", false, u"ja_JP", kRealistic},
        IntakeCase{"RealisticTraditionalChinese", false, u"zh_TW", kRealistic},
        IntakeCase{
            "Push", true, u"ja_JP",
            u"<push><font><id>s1</id><status>activated</status><properties>" + kLocales +
                u"<familyName>serif</familyName></properties></font><other><font><id>n</id></font></other>"
                u"</push>"},
        // Texts that a round trip changes: in the response they read changed everywhere, in a push
        // only inside properties.
        IntakeCase{
            "ReferencesInAResponse", false, u"en",
            u"<response><fontsInfo><font><id>&#32;<x/>i&#13;d</id><status>download&#xD800;Failed</status>"
            u"<conflictingFontName>&#xD83D;&#xDE00;</conflictingFontName><properties><familyName>Se&#13;"
            u"&#10;rif</familyName><fullName>&#xD800;<![CDATA[Full]]></fullName><i18n><locales><locale>"
            u"<ianaTag>&#32;</ianaTag><familyName>Loc&#x110000;al</familyName></locale></locales></i18n>"
            u"</properties></font></fontsInfo></response>"},
        IntakeCase{
            "ReferencesInAPush", true, u"en",
            u"<push><font><id>&#32;<x/>i&#13;d</id><status>download&#xD800;Failed</status>"
            u"<conflictingFontName>&#xD83D;&#xDE00;</conflictingFontName><properties><familyName>Se&#13;"
            u"rif</familyName><fvd>&#0;n4</fvd></properties></font></push>"},
        IntakeCase{
            "Nesting", false, u"en_US",
            u"<response><fontsInfo><font><id>o</id><status>conflict</status><properties>"
            u"<familyName>Outer</familyName><x><properties><i18n><locales><locale><ianaTag>en</ianaTag>"
            u"<familyName>Deep</familyName></locale></locales></i18n></properties></x>"
            u"<i18n><locales><x><locale><ianaTag>en</ianaTag><familyName>Stray</familyName></locale></x>"
            u"</locales></i18n></properties><y><fontsInfo><font><id>i</id><status>activated</status>"
            u"</font></fontsInfo></y></font></fontsInfo><fontsInfo><font><id>later</id></font>"
            u"</fontsInfo></response>"},
        IntakeCase{
            "RepeatedChildren", false, u"en_US",
            u"<response><fontsInfo><font><id>r</id><status>downloading</status><properties>"
            u"<familyName>One</familyName><familyName>Two</familyName><familyURL>/u</familyURL>"
            u"</properties><status>nonsense</status><properties><fullName>Second</fullName></properties>"
            u"</font><font><id>r</id><status>activated</status></font></fontsInfo></response>"},
        // A comment or instruction inside a text: dropped by the parser, which leaves the text in two
        // pieces that a round trip writes and reads as one.
        IntakeCase{"CommentsInsideTheTextsOfAResponse", false, u"en_US",
                   u"<response><fontsInfo><font><id>a<!-- c -->1</id><status>down<?pi x?>loading</status>"
                   u"<properties><familyName>&#32;<!-- c -->Se<!-- c -->rif</familyName><fullName>F<!-- c -->"
                   u"ull</fullName></properties></font></fontsInfo></response>"},
        IntakeCase{"CommentsInsideTheTextsOfAPush", true, u"en_US",
                   u"<push><font><id>a<!-- c -->1</id><status>activated</status><properties><familyName>Se"
                   u"<!-- c -->rif</familyName><i18n><locales><locale><ianaTag>e<!-- c -->n</ianaTag>"
                   u"<familyName>Lo<!-- c -->cal</familyName></locale></locales></i18n></properties></font>"
                   u"</push>"},
        IntakeCase{"CutShort", false, u"en_US",
                   u"<response><fontsInfo><font><id>c</id><status>activated</status><properties>"
                   u"<familyName>Serif</familyName><fullName>Cut"},
        IntakeCase{
            "MarkupAroundTheTexts", false, u"en_US",
            u"<?xml version=\"1.0\"?><!-- c --><response a=\"1\"><fontsInfo><font k=\"v\"><id><![CDATA[c]]>"
            u"</id><?pi x?><status> activated</status><properties><familyName>  Mono  </familyName>"
            u"</properties></font></fontsInfo></response>"}),
    [](const ::testing::TestParamInfo<IntakeCase>& info) { return info.param.name; });

// Generated font messages: families that differ in letter case, ids that repeat within and across
// messages, statuses that come and go (so stored fonts are replaced, removed and brought back, and
// the order must come out as removing and appending would leave it), awkward texts, font lists
// nested in properties, and payloads cut off anywhere.
class GeneratedMessages {
  public:
    // plainTexts: only texts without character references or markup, so that whole lists are plain
    // XML.
    GeneratedMessages(unsigned seed, bool plainTexts) : random(seed), plainTexts(plainTexts) {}

    // One in nestEvery fonts holds the rest of the list in its properties (0: none does).
    std::u16string message(bool push, int fonts, int families, int nestEvery) {
        // The string closing collects the end tags of nested lists, the innermost first.
        std::u16string payload = push ? u"<push>" : u"<response><requestId>r</requestId><fontsInfo>";
        std::u16string closing;
        for (int i = 0; i < fonts; ++i) {
            payload += fontOpening(families);
            // The test for zero must come first, as pick needs a bound of at least 1. Nesting at
            // the last font leaves an empty inner list. The locale path matches at any depth, so a
            // font holding a nested list can also take its localized names from the fonts inside
            // it.
            if (nestEvery > 0 && pick(nestEvery) == 0) {
                // The rest of the list goes inside this font's properties.
                payload += push ? u"<push>" : u"<fontsInfo>";
                // New end tags go in front of the old ones, because the list opened last has to be
                // closed first.
                closing =
                    std::u16string(push ? u"</push>" : u"</fontsInfo>") + u"</properties></font>" + closing;
            } else {
                payload += u"</properties></font>";
            }
        }
        payload += closing + (push ? u"</push>" : u"</fontsInfo></response>");
        // About one message in six is cut to between 0 and size - 1 code units, so it always loses
        // something and may become empty. The cut can fall inside a tag, a character reference or
        // a surrogate pair.
        if (pick(6) == 0)
            payload.resize(pick(static_cast<int>(payload.size())));
        return payload;
    }

  private:
    // Returns 0 to bound - 1, as the distribution includes both ends.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

    // Builds a font up to but not including the end of its properties, so that message() can
    // either close it or put the rest of the list inside. The three tables must keep 8 entries
    // each to match pick(8).
    std::u16string fontOpening(int families) {
        static const char16_t* const kStatuses[] = {u"activated",      u"activated", u"downloading",
                                                    u"downloadFailed", u"conflict",  u"installFailed",
                                                    u"deactivated",    u"bogus"};
        static const char16_t* const kAwkwardTexts[] = {
            u"plain",  u"a&amp;b", u"&#32;x&#13;", u"<![CDATA[c<d]]>", u"s<!-- c -->t",
            u"\u660E", u"",        u"&#xD800;y"};
        static const char16_t* const kPlainTexts[] = {
            u"plain",     u"a > b", u" \u660E ", u"", u"q\"'", u"\U0001F600", u"&quot;&lt;q&gt;&apos;]]>",
            u"x\ny &amp;"};
        const char16_t* const* kTexts = plainTexts ? kPlainTexts : kAwkwardTexts;
        const std::u16string family = intToWString(pick(families));
        // The same family appears in two spellings, such as "Family 0" and "FAMILY 0".
        const std::u16string familyText = pick(2) == 0 ? u"Family " + family : u"FAMILY " + family;
        // The id is drawn independently of the family, so one id can turn up in several families.
        // With one family there are only 12 ids for 400 fonts, which makes repeats within a
        // message certain.
        std::u16string font = u"<font><id>f" + intToWString(pick(families * 12)) + u"</id><status>" +
                              kStatuses[pick(8)] + u"</status>";
        // One font in ten gets a second status, which may override the first, or be "bogus" and
        // change nothing.
        if (pick(10) == 0)
            font += u"<status>" + std::u16string(kStatuses[pick(8)]) + u"</status>";
        font += u"<properties><familyName>" + familyText + u"</familyName><fullName>" + kTexts[pick(8)] +
                u"</fullName><sortOrder>" + intToWString(pick(5)) + u"</sortOrder><owner>" + kTexts[pick(8)] +
                u"</owner>";
        if (pick(3) == 0)
            font += u"<familyURL>/u" + intToWString(pick(4)) + u"</familyURL>";
        // Half of these entries have an empty family name, which must leave the original in place.
        // The others move the font to a family such as "L0".
        if (pick(3) == 0)
            font += u"<i18n><locales><locale><ianaTag>ja</ianaTag><fullName>" +
                    std::u16string(kTexts[pick(8)]) + u"</fullName><familyName>" +
                    (pick(2) == 0 ? u"" : u"L" + family) + u"</familyName></locale></locales></i18n>";
        return font;
    }

    // The same seed repeats the same messages within one build. Another standard library may draw
    // different numbers from it, so a failing seed need not fail elsewhere.
    std::mt19937 random;
    const bool plainTexts;
};

struct GeneratedCase {
    const char* name;
    int messages;
    int fontsPerMessage;
    int families;
    int nestEvery;
    bool plainTexts;
};

class GeneratedIntakeEquivalenceTest : public IntakeFixture {};

// Runs six seeds over each case. Messages in a sequence build on the store left by the earlier
// ones, and the outcome is compared once, after the last.
TEST_F(GeneratedIntakeEquivalenceTest, SequencesOfMessagesGiveTheSameLogAndModel) {
    const GeneratedCase cases[] = {
        {"many small families", 4, 60, 8, 12, false},
        {"one huge family", 3, 400, 1, 0, false},
        {"a few large families", 4, 400, 3, 40, false},
        {"plain lists of small families", 4, 60, 8, 12, true},
        {"plain lists of one huge family", 3, 400, 1, 0, true},
    };
    // Selects the "ja" entries that the generator writes.
    internals(manager).locale = u"ja_JP";
    for (const GeneratedCase& generated : cases) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            // The messages are built once and kept, since asking the generator again would give
            // different ones, and both readers need the same input.
            std::vector<std::pair<bool, std::u16string>> messages;
            GeneratedMessages generator(seed, generated.plainTexts);
            for (int m = 0; m < generated.messages; ++m) {
                // The first message is a response in every sequence. With an even seed, the later
                // ones are pushes.
                const bool push = m > 0 && seed % 2 == 0;
                messages.emplace_back(push, generator.message(push, generated.fontsPerMessage,
                                                              generated.families, generated.nestEvery));
            }
            internals(manager).fontFamilies.clear();
            // Called only to move the log mark forward, so that earlier lines do not end up in the
            // expected text.
            outcome();
            for (const auto& [push, payload] : messages) {
                if (push)
                    referenceFontsInfoPush(manager, payload);
                else
                    referenceFontsInfoResponse(manager, payload);
            }
            const std::u16string expected = outcome();
            internals(manager).fontFamilies.clear();
            for (const auto& [push, payload] : messages) {
                if (push)
                    manager.FontsInfoPush(payload);
                else
                    manager.FontsInfoResponse(payload);
            }
            // Stops at the first difference. The case name and seed are printed so that the
            // sequence can be generated again.
            ASSERT_EQ(outcome(), expected) << generated.name << ", seed " << seed;
        }
    }
}

}  // namespace
}  // namespace glyphdeck
