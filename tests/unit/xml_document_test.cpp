#include "runtime/xml_document.h"

#include <gtest/gtest.h>

#include <string>

#include "recording_host.h"
#include "runtime/text_utils.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

std::u16string declared(const std::u16string& body) {
    return kDeclaration + body;
}

std::u16string serialised(const XmlDocument& document) {
    return document.toXmlString();
}

// Loads a literal and gives back the document as it serialises again.
std::u16string reserialised(std::u16string_view text) {
    XmlDocument document;
    EXPECT_TRUE(document.loadXml(text));
    return serialised(document);
}

std::u16string rootName(const XmlDocument& document) {
    XmlNode root;
    return document.getRootNode(root) ? nodeName(root) : u"(none)";
}

struct LoadCase {
    const char16_t* name;
    std::u16string_view text;
    bool parses;
    const char16_t* root;  // the document's first child afterwards
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << testing::printable(c.name);
}

class LoadXmlTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadXmlTest, ReportsSuccessAndKeepsTheRootFirst) {
    XmlDocument document;
    EXPECT_EQ(document.loadXml(GetParam().text), GetParam().parses);
    EXPECT_EQ(rootName(document), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LoadXmlTest,
    ::testing::Values(
        LoadCase{u"Empty", u"", false, u"(none)"}, LoadCase{u"StartTagOnly", u"<a>", false, u"a"},
        LoadCase{u"PlainText", u"hello", false, u"(none)"}, LoadCase{u"EmptyElement", u"<a/>", true, u"a"},
        LoadCase{u"MismatchedEnd", u"<a><b></a>", false, u"a"},
        LoadCase{u"DeclarationAndCommentDropped", u"<?xml version=\"1.0\"?><!-- c --><r>x</r>", true, u"r"},
        LoadCase{u"DoctypeDropped", u"<!DOCTYPE r><r/>", true, u"r"},
        LoadCase{u"StopsAtEmbeddedNul", std::u16string_view(u"<a/>\0<b", 7), true, u"a"},
        LoadCase{u"NulCutsTheEndTagOff", std::u16string_view(u"<a>x\0</a>", 9), false, u"a"},
        LoadCase{u"LoneSurrogateInText", u"<a>x\xD800y</a>", true, u"a"},
        LoadCase{u"LoneSurrogateInName", u"<a\xDC00z/>", true, u"az"},
        LoadCase{u"LoneHighSurrogateAtEnd", u"<a/>\xD800", true, u"a"},
        LoadCase{u"SurrogatePair", u"<a>\xD83D\xDE00</a>", true, u"a"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return toUtf8(info.param.name); });

TEST(XmlDocument, ReloadReplacesTheWholeContent) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<a><x/></a>"));
    ASSERT_TRUE(document.loadXml(u"<b/>"));
    EXPECT_EQ(serialised(document), declared(u"<b/>"));
}

TEST(XmlDocument, FailedReloadDiscardsThePreviousContent) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<a><x/></a>"));
    EXPECT_FALSE(document.loadXml(u"<b>"));
    EXPECT_FALSE(document.selectNode(u"//x"));
    EXPECT_EQ(serialised(document), declared(u"<b/>"));
}

TEST(XmlDocument, LoneSurrogatesAreDroppedWhenParsed) {
    EXPECT_EQ(reserialised(u"<a k=\"1\xDBFF\">x\xD800y\xDC00</a>"), declared(u"<a k=\"1\">xy</a>"));
}

struct SerialiseCase {
    std::u16string_view input;
    std::u16string_view output;  // after the declaration
};

void PrintTo(const SerialiseCase& c, std::ostream* os) {
    *os << testing::printable(c.input);
}

class RawFormTest : public ::testing::TestWithParam<SerialiseCase> {};

TEST_P(RawFormTest, WritesTheDeclarationThenTheRawTree) {
    EXPECT_EQ(reserialised(GetParam().input), declared(std::u16string(GetParam().output)));
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, RawFormTest,
    ::testing::Values(SerialiseCase{u"<data/>", u"<data/>"},
                      SerialiseCase{u"<r>\n  <a x=\"1\" y=\"2\"/>\n  <b>t</b>\n</r>",
                                    u"<r><a x=\"1\" y=\"2\"/><b>t</b></r>"},
                      SerialiseCase{u"<a t='&quot;&apos;&lt;&amp;'>&amp; &lt;b&gt; 'c' \"d\"</a>",
                                    u"<a t=\"&quot;'&lt;&amp;\">&amp; &lt;b&gt; 'c' \"d\"</a>"},
                      SerialiseCase{u"<a>one\r\ntwo</a>", u"<a>one\ntwo</a>"},
                      SerialiseCase{u"<a t=\"x\ty\"/>", u"<a t=\"x y\"/>"},
                      SerialiseCase{u"<a>&#x41;<!-- gone --><?pi gone?></a>", u"<a>A</a>"},
                      SerialiseCase{u"<a><![CDATA[<raw>]]></a>", u"<a><![CDATA[<raw>]]></a>"}));

TEST(XmlDocument, EmptyDocumentIsTheDeclarationAlone) {
    XmlDocument document;
    EXPECT_EQ(serialised(document), kDeclaration);
    XmlNode root;
    EXPECT_FALSE(document.getRootNode(root));
    EXPECT_FALSE(root);
}

TEST(XmlDocument, NodeToXmlStringHasNoDeclaration) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r><a k=\"v\"><b>t</b></a></r>"));
    std::u16string text = u"kept";
    EXPECT_FALSE(nodeToXmlString(XmlNode(), text));
    EXPECT_EQ(text, u"kept");
    ASSERT_TRUE(nodeToXmlString(document.selectNode(u"//a"), text));
    EXPECT_EQ(text, u"<a k=\"v\"><b>t</b></a>");
}

// Builds under the root of a literal and gives back the serialised result.
class BuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(document.loadXml(u"<data/>"));
        ASSERT_TRUE(document.getRootNode(root));
    }
    std::u16string result() const { return serialised(document); }

    XmlDocument document;
    XmlNode root;
};

TEST_F(BuildTest, EmptyTextGivesStartAndEndTag) {
    const XmlNode child = appendTextElement(root, "x", u"");
    EXPECT_EQ(nodeName(child), u"x");
    EXPECT_EQ(result(), declared(u"<data><x></x></data>"));
}

TEST_F(BuildTest, TextIsEscapedByTheWriter) {
    appendTextElement(root, "x", u"a<b & 'c' \"d\"");
    appendTextElement(root, "y", u"2");
    EXPECT_EQ(result(), declared(u"<data><x>a&lt;b &amp; 'c' \"d\"</x><y>2</y></data>"));
}

TEST_F(BuildTest, EmptyTextParsesBackWithoutChildren) {
    appendTextElement(root, "x", u"");
    XmlDocument again;
    ASSERT_TRUE(again.loadXml(result()));
    int count = -1;
    EXPECT_TRUE(getChildNodes(again.selectNode(u"//x"), &count).empty());
    EXPECT_EQ(count, 0);
}

TEST_F(BuildTest, NullParentIsRefused) {
    EXPECT_FALSE(appendTextElement(XmlNode(), "x", u"t"));
}

TEST_F(BuildTest, TextNodeParentTakesNoChild) {
    const XmlNode text = appendTextElement(root, "x", u"t");
    EXPECT_FALSE(appendTextElement(text.first_child(), "y", u"u"));
    EXPECT_EQ(result(), declared(u"<data><x>t</x></data>"));
}

TEST_F(BuildTest, InvalidUtf16InAttributesAndTextsBecomesReplacementCharacters) {
    const XmlNode child = appendTextElement(root, "a", u"v\xDC00");
    appendAttribute(child, u"n\xDBFF", u"\xD800");
    EXPECT_EQ(result(), declared(u"<data><a n\xFFFD=\"\xFFFD\">v\xFFFD</a></data>"));
}

TEST_F(BuildTest, AppendAttributeKeepsBothOfADuplicateName) {
    EXPECT_TRUE(appendAttribute(root, u"name", u"1"));
    EXPECT_TRUE(appendAttribute(root, u"name", u"\"2\""));
    EXPECT_EQ(result(), declared(u"<data name=\"1\" name=\"&quot;2&quot;\"/>"));
    EXPECT_EQ(getAttributes(root), (TextMap{{u"name", u"1"}}));
}

TEST_F(BuildTest, AppendAttributeOnTextNodeAddsNothing) {
    const XmlNode child = appendTextElement(root, "x", u"t");
    EXPECT_TRUE(appendAttribute(child.first_child(), u"k", u"v"));
    EXPECT_FALSE(appendAttribute(XmlNode(), u"k", u"v"));
    EXPECT_EQ(result(), declared(u"<data><x>t</x></data>"));
}

TEST_F(BuildTest, AppendCopyCopiesFromAnotherDocumentAndHandsBackTheCopy) {
    XmlDocument source;
    ASSERT_TRUE(source.loadXml(u"<font id=\"1\"><name>A&amp;B</name></font>"));
    XmlNode node = source.selectNode(u"//font");
    EXPECT_TRUE(appendCopy(node, root));
    appendAttribute(node, u"copy", u"yes");
    EXPECT_EQ(result(), declared(u"<data><font id=\"1\" copy=\"yes\"><name>A&amp;B</name></font></data>"));
    std::u16string original;
    nodeToXmlString(source.selectNode(u"//font"), original);
    EXPECT_EQ(original, u"<font id=\"1\"><name>A&amp;B</name></font>");
}

TEST_F(BuildTest, AppendCopyRefusals) {
    XmlDocument source;
    ASSERT_TRUE(source.loadXml(u"<font>t</font>"));
    XmlNode node = source.selectNode(u"//font");
    EXPECT_FALSE(appendCopy(node, XmlNode()));
    EXPECT_EQ(node, source.selectNode(u"//font"));  // unchanged on a null parent

    XmlNode none;
    EXPECT_FALSE(appendCopy(none, root));

    XmlNode intoText = node;
    EXPECT_FALSE(appendCopy(intoText, node.first_child()));
    EXPECT_FALSE(intoText);

    XmlNode wholeDocument = source.document();
    EXPECT_FALSE(appendCopy(wholeDocument, root));
    EXPECT_FALSE(wholeDocument);
    EXPECT_EQ(result(), declared(u"<data/>"));
}

TEST(XmlDocument, AppendChildUnderTheDocumentNode) {
    XmlDocument document;
    const XmlNode prefs = appendTextElement(document.document(), "z4prefs", u"");
    ASSERT_TRUE(prefs);
    appendTextElement(prefs, "appID", u"com.quorvel.qhxn.fonts");
    EXPECT_EQ(serialised(document), declared(u"<z4prefs><appID>com.quorvel.qhxn.fonts</appID></z4prefs>"));
}

// A document loaded once for the query tests.
class QueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(document.loadXml(
            u"<r><link name=\"a\"><from>x.example</from><to>y.example</to></link>"
            u"<link name=\"b\"><from>p.example</from></link><link name=\"b\" extra=\"1\"/>"
            u"<empty/><mixed><inner>in</inner>tail<more/>after</mixed><cdata><![CDATA[c<d]]></cdata>"
            u"<word>Gr\u00fc&#223;e \U0001D11E</word></r>"));
    }

    // Every match of selectNodes rendered as "name" (or "null") joined by commas, then "#count".
    std::u16string matches(std::u16string_view xpath, XmlNode context = {}) const {
        int count = -1;
        std::u16string text;
        for (const XmlNode node : document.selectNodes(xpath, &count, context))
            text += (node ? nodeName(node) + u":" + attributeValue(node, u"name") : u"null") + u",";
        return text + u"#" + intToWString(count);
    }

    XmlDocument document;
};

TEST_F(QueryTest, SelectNodeTakesTheFirstMatch) {
    EXPECT_EQ(attributeValue(document.selectNode(u"//link"), u"name"), u"a");
    EXPECT_EQ(attributeValue(document.selectNode(u"//link[@name='b']"), u"extra"), u"");
    EXPECT_EQ(attributeValue(document.selectNode(u"//link[@extra]"), u"name"), u"b");
    EXPECT_FALSE(document.selectNode(u"//missing"));
}

TEST_F(QueryTest, SelectNodeOfAnAttributeIsNull) {
    EXPECT_FALSE(document.selectNode(u"//link/@name"));
}

TEST_F(QueryTest, SelectNodesInDocumentOrder) {
    EXPECT_EQ(matches(u"//link"), u"link:a,link:b,link:b,#3");
    EXPECT_EQ(matches(u"//link[@name='b']"), u"link:b,link:b,#2");
    EXPECT_EQ(matches(u"//nothing"), u"#0");
    EXPECT_EQ(matches(u"//link/@name"), u"null,null,null,#3");
}

TEST(XmlDocumentQuery, SelectNodesOfNestedMatchesInDocumentOrder) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r><a><b n=\"1\"><a><b n=\"2\"/></a></b><b n=\"3\"/></a></r>"));
    int count = 0;
    std::u16string order;
    for (const XmlNode node : document.selectNodes(u"//a/b", &count))
        order += attributeValue(node, u"n");
    EXPECT_EQ(order, u"123");
    EXPECT_EQ(count, 3);
}

TEST_F(QueryTest, SelectNodesRelativeToAContext) {
    const XmlNode link = document.selectNode(u"//link");
    EXPECT_EQ(matches(u"from", link), u"from:,#1");
    EXPECT_EQ(matches(u"to", document.selectNode(u"//link[@name='b']")), u"#0");
}

TEST_F(QueryTest, SelectNodesWithoutCountEvaluatesNothing) {
    EXPECT_TRUE(document.selectNodes(u"//link", nullptr).empty());
}

struct TextCase {
    const char16_t* xpath;
    bool found;
    const char16_t* text;  // "kept" when the out text is left alone
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << testing::printable(c.xpath);
}

class NodeTextTest : public QueryTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(NodeTextTest, ReadsTheFirstMatch) {
    std::u16string text = u"kept";
    EXPECT_EQ(document.getNodeText(GetParam().xpath, text), GetParam().found);
    EXPECT_EQ(text, GetParam().text);
}

TEST_P(NodeTextTest, ReadsTheSameIntoASecret) {
    SecretText secret;
    secret.assign(u"kept");
    EXPECT_EQ(document.getNodeText(GetParam().xpath, secret), GetParam().found);
    EXPECT_EQ(secret.view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NodeTextTest,
    ::testing::Values(TextCase{u"//from", true, u"x.example"}, TextCase{u"//nothing", false, u"kept"},
                      TextCase{u"//link/@name", true, u"a"},
                      TextCase{u"//link[@name='b']/from", true, u"p.example"},
                      TextCase{u"//empty", true, u""}, TextCase{u"//link[@extra]", true, u""},
                      TextCase{u"//mixed", true, u"tail"}, TextCase{u"//cdata", true, u"c<d"},
                      TextCase{u"//word", true, u"Gr\u00fc\u00dfe \U0001D11E"}));

TEST_F(QueryTest, GetNodeTextRelativeToAContext) {
    std::u16string text;
    EXPECT_TRUE(document.getNodeText(u"to", text, document.selectNode(u"//link")));
    EXPECT_EQ(text, u"y.example");
}

TEST(XmlNodeReads, ChildValuesFirstOccurrenceWins) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r>lead<a>1</a><a>2</a><b/><c><d>deep</d></c></r>"));
    XmlNode root;
    document.getRootNode(root);
    EXPECT_EQ(getChildValues(root), (TextMap{{u"", u"lead"}, {u"a", u"1"}, {u"b", u""}, {u"c", u""}}));
    EXPECT_TRUE(getChildValues(XmlNode()).empty());
}

TEST(XmlNodeReads, AttributesFirstOccurrenceWins) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r name=\"1\" other=\"x\" name=\"2\"/>"));
    XmlNode root;
    document.getRootNode(root);
    EXPECT_EQ(getAttributes(root), (TextMap{{u"name", u"1"}, {u"other", u"x"}}));
    EXPECT_TRUE(getAttributes(XmlNode()).empty());
}

TEST(XmlNodeReads, NodeValueIsTheNameAndOwnText) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r><a>x<b>y</b>z</a></r>"));
    EXPECT_EQ(getNodeValue(document.selectNode(u"//a")), (TextMap{{u"a", u"x"}}));
    EXPECT_TRUE(getNodeValue(XmlNode()).empty());
}

TEST(XmlNodeReads, ChildNodesAndNodeAt) {
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(u"<r><a/>t<b/></r>"));
    XmlNode root;
    document.getRootNode(root);
    int count = -1;
    const std::vector<XmlNode> children = getChildNodes(root, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(nodeName(nodeAt(children, 0)), u"a");
    EXPECT_EQ(nodeOwnText(nodeAt(children, 1)), u"t");
    EXPECT_EQ(nodeName(nodeAt(children, 2)), u"b");
    EXPECT_FALSE(nodeAt(children, 3));
    EXPECT_FALSE(nodeAt(children, -1));
    EXPECT_FALSE(nodeAt({}, 0));

    count = -1;
    EXPECT_TRUE(getChildNodes(XmlNode(), &count).empty());
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(getChildNodes(root, nullptr).empty());
}

}  // namespace
}  // namespace glyphdeck
