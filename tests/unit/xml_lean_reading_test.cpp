#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/text_utils.h"
#include "runtime/tree_walk.h"
#include "runtime/utf.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The element serialised and parsed again, then read: what readReparsedOwnText must give without
// doing it.
std::u16string afterRoundTrip(XmlNode element) {
    std::u16string text;
    nodeToXmlString(element, text);
    XmlDocument again;
    again.loadXml(text);
    XmlNode root;
    again.getRootNode(root);
    return nodeOwnText(root);
}

std::u16string reparsedOwnText(XmlNode element) {
    std::u16string out = u"stale";
    readReparsedOwnText(element, out);
    return out;
}

struct TextCase {
    const char* name;
    std::u16string content;  // of the element <a>
    std::u16string reparsed;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class ReparsedTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReparsedTextTest, ReadsAsTheRoundTripWould) {
    XmlDocument document;
    document.loadXml(u"<a>" + GetParam().content + u"</a>");
    XmlNode root;
    ASSERT_TRUE(document.getRootNode(root));
    EXPECT_EQ(reparsedOwnText(root), GetParam().reparsed);
    EXPECT_EQ(reparsedOwnText(root), afterRoundTrip(root));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReparsedTextTest,
    ::testing::Values(TextCase{"Plain", u"plain", u"plain"}, TextCase{"Empty", u"", u""},
                      TextCase{"Escapes", u"&amp;&lt;&gt;", u"&<>"},
                      TextCase{"NonAscii", u"\u65E5\u672C\u00E9", u"\u65E5\u672C\u00E9"},
                      TextCase{"SurrogatePair", u"\xD83D\xDE00", u"\xD83D\xDE00"},
                      TextCase{"ControlCharacter", u"a&#1;", u"a\x01"},
                      TextCase{"OwnTextIsTheFirstTextChild", u"<b>inner</b>tail", u"tail"},
                      TextCase{"CarriageReturnBecomesALineFeed", u"x&#13;y", u"x\ny"},
                      TextCase{"CarriageReturnLineFeedBecomesOne", u"x&#13;&#10;y", u"x\ny"},
                      TextCase{"WhiteSpaceAloneIsGone", u"&#32;&#9;", u""},
                      TextCase{"WhiteSpaceAloneGivesWayToTheNextText", u"&#32;<b/>z", u"z"},
                      TextCase{"CarriageReturnAloneIsGone", u"&#13;<b/>z", u"z"},
                      TextCase{"CdataWhiteSpaceStays", u"<![CDATA[ ]]>", u" "},
                      TextCase{"CdataKeepsReferencesAsText", u"<![CDATA[a&#13;]]>", u"a&#13;"},
                      TextCase{"NulReferenceEndsTheText", u"&#0;z<![CDATA[q]]>", u"q"},
                      TextCase{"LoneSurrogateReferenceIsDropped", u"a&#xD800;b", u"ab"},
                      TextCase{"LoneSurrogateReferenceAloneIsGone", u"&#xD800;<![CDATA[q]]>", u"q"},
                      TextCase{"SurrogateReferencesPairUp", u"&#xD83D;&#xDE00;", u"\xD83D\xDE00"},
                      TextCase{"BeyondUnicodeIsDropped", u"x&#x110000;", u"x"},
                      TextCase{"TextsAroundADroppedCommentAreOne", u"ab<!-- c -->cd<?pi x?>ef<b/>g",
                               u"abcdef"},
                      TextCase{"WhiteSpaceBeforeADroppedCommentJoinsTheText", u"&#32;<!-- c -->z", u" z"},
                      TextCase{"WhiteSpaceAloneOnBothSidesIsGone", u"&#32;<!-- c -->&#9;<b/>z", u"z"},
                      TextCase{"LineEndAcrossADroppedComment", u"x&#13;<!-- c -->&#10;y", u"x\ny"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(ReparsedText, AgreesWithTheRoundTripForEveryKindOfCharacterReference) {
    std::vector<uint32_t> codePoints;
    for (uint32_t cp = 1; cp < 0x300; ++cp)
        codePoints.push_back(cp);
    for (uint32_t cp = 0xD7F0; cp < 0xE010; ++cp)
        codePoints.push_back(cp);
    for (uint32_t cp = 0xFFF0; cp < 0x10010; ++cp)
        codePoints.push_back(cp);
    for (uint32_t cp : {0x10FFFFu, 0x110000u, 0x1FFFFFu, 0x200000u, 0x3FFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu})
        codePoints.push_back(cp);
    for (const uint32_t cp : codePoints) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", cp);
        const std::u16string reference = u"&#x" + toUtf16(hex) + u";";
        // Alone, after a high surrogate that it may pair with, and before a low one.
        for (const std::u16string& content :
             {reference, u"&#xD83D;" + reference, reference + u"&#xDE00;z", u" " + reference + u" "}) {
            XmlDocument document;
            document.loadXml(u"<a>" + content + u"<b/>tail</a>");
            XmlNode root;
            document.getRootNode(root);
            ASSERT_EQ(reparsedOwnText(root), afterRoundTrip(root)) << toUtf8(content);
        }
    }
}

TEST(LoadXml, StopsAtANulWherever) {
    for (size_t at = 3; at < 12; ++at) {
        std::u16string text = u"<a>0123456789</a>";
        text[at] = u'\0';
        XmlDocument document;
        document.loadXml(text);
        std::u16string read = u"(none)";
        document.getNodeText(u"/a", read);
        EXPECT_EQ(read, text.substr(3, at - 3)) << at;
    }
}

TEST(NextInSubtree, WalksTheScopeInDocumentOrderAndStopsAtItsEnd) {
    XmlDocument document;
    document.loadXml(u"<r><before/><s><a><b/>t</a><c/></s><after/></r>");
    const XmlNode scope = document.selectNode(u"//s");
    std::u16string walked;
    for (XmlNode node = scope.first_child(); node; node = nextInSubtree(node, scope))
        walked += (hasName(node, "") ? u"#text" : nodeName(node)) + u" ";
    EXPECT_EQ(walked, u"a b #text c ");
}

}  // namespace
}  // namespace glyphdeck
