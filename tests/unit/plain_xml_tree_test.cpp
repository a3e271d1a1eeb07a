// A plain tree must be the parser's tree of the same text, and write as the parser writes it; any text
// it cannot read that way must be refused, so that the caller parses it instead. The parser is the
// reference, on random documents with and without a construct that is not plain.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "runtime/plain_xml_tree.h"
#include "runtime/utf.h"
#include "runtime/xml_document.h"
#include "tree_rendering.h"

namespace glyphdeck {
namespace {

// Random documents as the font agent writes them, with white space where the parser ignores it and
// every unit a plain text may hold; or, now and then, with one construct that is not plain.
class DocumentGenerator {
  public:
    explicit DocumentGenerator(unsigned seed) : random(seed) {}

    std::u16string document(bool withForeignPiece) {
        pieces.clear();
        if (pick(3) == 0)
            pieces.push_back(u"<?xml version=\"1.0\"?>");
        space();
        element(0);
        space();
        if (withForeignPiece) {
            static const char16_t* const kForeign[] = {
                u"<a k=\"v\">", u"&nbsp;", u"&#32;",  u"<!-- c -->",  u"<![CDATA[x]]>",
                u"<?pi x?>",    u"\r",     u"\x01",   u"\xD800",      u"\xDC00",
                u"x",           u"<b>",    u"</a>",   u"<\u00E9/>",   u"<>",
                u"</>",         u"<a/ >",  u"\uFEFF", u"<!DOCTYPE a>"};
            const size_t at = static_cast<size_t>(pick(static_cast<int>(pieces.size()) + 1));
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at),
                          kForeign[pick(std::size(kForeign))]);
        }
        std::u16string text;
        for (const std::u16string& piece : pieces)
            text += piece;
        return text;
    }

  private:
    int pick(size_t bound) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(bound) - 1)(random);
    }

    void space() {
        static const char16_t* const kSpace[] = {u"", u"", u" ", u"\n  ", u"\t", u"\r\n"};
        pieces.push_back(kSpace[pick(std::size(kSpace))]);
    }

    void element(int depth) {
        // Long names too, read several units at a time, with every kind of name unit past the eighth.
        static const char16_t* const kNames[] = {u"font",
                                                 u"id",
                                                 u"a",
                                                 u"fontsInfo",
                                                 u"x-y.z",
                                                 u"n:s",
                                                 u"_1",
                                                 u"installStateUpdatedAt",
                                                 u"aZ_:-.09bY_:-.18cX",
                                                 u"abcdefgh"};
        const std::u16string name = kNames[pick(std::size(kNames))];
        const char16_t* const tagSpace = pick(5) == 0 ? u" " : u"";
        const int kind = depth >= 4 ? pick(3) : pick(4);
        if (kind == 0) {
            pieces.push_back(u"<" + name + tagSpace + u"/>");
            return;
        }
        pieces.push_back(u"<" + name + tagSpace + u">");
        if (kind == 1) {
            pieces.push_back(text());
        } else if (kind == 3) {
            const int children = pick(4);
            for (int c = 0; c < children; ++c) {
                space();
                element(depth + 1);
            }
            space();
        }
        pieces.push_back(u"</" + name + tagSpace + u">");
    }

    std::u16string text() {
        static const char16_t* const kUnits[] = {
            u"a",  u"Z",  u"0",     u" ",      u">",      u"\"",         u"'",
            u"\t", u"\n", u"]]>",   u"\u00E9", u"\u660E", u"\U0001F600", u"\uFFFF",
            u"/",  u"=",  u"&amp;", u"&lt;",   u"&gt;",   u"&quot;",     u"&apos;"};
        std::u16string out;
        const int length = pick(8);
        for (int i = 0; i < length; ++i)
            out += kUnits[pick(std::size(kUnits))];
        return out;
    }

    std::mt19937 random;
    std::vector<std::u16string> pieces;
};

TEST(PlainXmlTree, IsTheParsersTreeAndWritesAsTheParserDoes) {
    DocumentGenerator generator(5);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        const bool foreign = round % 2 == 1;
        const std::u16string text = generator.document(foreign);
        PlainXmlTree plain;
        PlainXmlTree unwritten;
        const bool read = plain.load(text, WrittenOut::Yes);
        ASSERT_EQ(unwritten.load(text), read) << round << ": " << toUtf8(text);
        if (!read) {
            ++refused;
            ASSERT_TRUE(foreign) << round << ": " << toUtf8(text);
            continue;
        }
        XmlDocument parsed;
        ASSERT_TRUE(parsed.loadXml(text)) << round << ": " << toUtf8(text);
        const XmlNode document = parsed.document();
        ASSERT_EQ(toUtf8(render(plain.document())), toUtf8(render(document)))
            << round << ": " << toUtf8(text);
        ASSERT_EQ(render(unwritten.document()), render(plain.document())) << round << ": " << toUtf8(text);
        ASSERT_EQ(writeEach(plain.document()), writeEach(document)) << round << ": " << toUtf8(text);
    }
    // Both kinds of document were met.
    EXPECT_GT(refused, 1000);
    EXPECT_LT(refused, 3000);
}

TEST(PlainXmlTree, RefusesWhatItCannotReadAsTheParserDoes) {
    using namespace std::string_view_literals;
    const std::u16string_view refused[] = {
        u"",
        u"  ",
        u"<?xml version=\"1.0\"?>",
        u"text",
        u"<a>",
        u"<a></b>",
        u"<a/><b/>",
        u"<a/>x",
        u"x<a/>",
        u"<a>x<b/></a>",
        u"<a><b/>x</a>",
        u"<a k=\"v\"/>",
        u"<a>&#38;</a>",
        u"<a>&amp</a>",
        u"<a>&nbsp;</a>",
        u"<a>x\ry</a>",
        u"<a>\x01</a>",
        u"<a>\xD800</a>",
        u"<a>\xDC00\xD800</a>",
        u"<a><!-- c --></a>",
        u"<a><![CDATA[x]]></a>",
        u"<a><?pi?></a>",
        u"<\u00E9/>",
        u"<1a/>",
        u"\uFEFF<a/>",
        u"<!DOCTYPE a><a/>",
        u"<?xml-stylesheet x?><a/>",
        u"<?xml version=\"1.0\"<a/>",
        // The parser's text ends at a NUL and loses a lone surrogate: a declaration holding either
        // does not end where it seems to.
        u"<?xml \0?><a/>"sv,
        u"<?xml ?\xD800><a/>?><b/>",
        u"<a/>\0<b/>"sv,
    };
    for (const std::u16string_view text : refused) {
        for (const WrittenOut writtenOut : {WrittenOut::No, WrittenOut::Yes}) {
            PlainXmlTree plain;
            EXPECT_FALSE(plain.load(text, writtenOut)) << toUtf8(text);
            EXPECT_FALSE(plain.document()) << toUtf8(text);
            EXPECT_EQ(std::u16string_view(plain.writtenText(plain.document())), u"");
        }
    }
}

TEST(PlainXmlTree, RefusesANameLongerThanAnElementKeeps) {
    const std::u16string longest(65535, u'n');
    const std::u16string read = u"<a><" + longest + u">x</" + longest + u"></a>";
    PlainXmlTree plain;
    ASSERT_TRUE(plain.load(read));
    EXPECT_EQ(plain.document().first_child().first_child().name(), longest);
    EXPECT_FALSE(plain.load(u"<a><" + longest + u"n/></a>"));
}

// Past a megabyte the tree's storage is mapped for it alone; the tree reads and writes the same.
TEST(PlainXmlTree, ReadsALargeListAsTheParserDoes) {
    std::u16string text = u"<list>";
    for (int i = 0; i < 60000; ++i)
        text += i % 3 == 0 ? u"<e>&amp;x &gt;</e>" : u"<e><f/></e>";
    text += u"</list>";
    PlainXmlTree plain;
    ASSERT_TRUE(plain.load(text, WrittenOut::Yes));
    XmlDocument parsed;
    ASSERT_TRUE(parsed.loadXml(text));
    EXPECT_EQ(render(plain.document()), render(parsed.document()));
    std::u16string written;
    std::u16string expected;
    nodeToXmlString(plain.document(), written);
    nodeToXmlString(parsed.document().first_child(), expected);
    EXPECT_EQ(written, expected);
}

TEST(PlainXmlTree, ReadsTheAgentsListsWithTheirNamesAndTexts) {
    const std::u16string text =
        u"<?xml version=\"1.0\"?>\n<response >\n  <fontsInfo><font><id>x > y \U0001F600</id><status />"
        u"<empty></empty><name>Smith &amp; &quot;Sons&apos; &lt;b&gt;</name></font></fontsInfo>\n</response "
        u">\n";
    PlainXmlTree plain;
    ASSERT_TRUE(plain.load(text, WrittenOut::Yes));
    const PlainXmlNode fontsInfo = plain.document().first_child().first_child();
    EXPECT_EQ(fontsInfo.name(), u"fontsInfo");
    EXPECT_EQ(fontsInfo.parent().name(), u"response");
    EXPECT_EQ(childElement(fontsInfo.first_child(), "id").text(), u"x > y \U0001F600");
    EXPECT_EQ(childElement(fontsInfo.first_child(), "name").text(), u"Smith & \"Sons' <b>");
    std::u16string written;
    ASSERT_TRUE(nodeToXmlString(fontsInfo, written));
    const std::u16string_view expected =
        u"<fontsInfo><font><id>x &gt; y \U0001F600</id><status/><empty/><name>Smith &amp; \"Sons' "
        u"&lt;b&gt;</name></font></fontsInfo>";
    EXPECT_EQ(written, expected);
    // The log line's text: the list alone, terminated where the tree keeps it.
    EXPECT_EQ(std::u16string_view(plain.writtenText(fontsInfo)), expected);
    EXPECT_EQ(std::u16string_view(plain.writtenText(PlainXmlNode())), u"");
    EXPECT_FALSE(nodeToXmlString(PlainXmlNode(), written));
    // Without writing out, nothing is written.
    ASSERT_TRUE(plain.load(text));
    EXPECT_FALSE(nodeToXmlString(plain.document(), written));
    EXPECT_EQ(std::u16string_view(plain.writtenText(plain.document())), u"");
}

}  // namespace
}  // namespace glyphdeck
