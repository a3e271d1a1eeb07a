// The library converts between UTF-16 and the parser's UTF-8 itself; pugixml's own conversions are
// the reference. Random texts mix every kind of unit, lone and reversed surrogates among them, and
// parsed documents hold what character references leave (surrogates, code points past the last).
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <random>
#include <string>

#include "runtime/parser_conversions.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

std::u16string randomUnits(std::mt19937& random, size_t length) {
    static const std::pair<char16_t, char16_t> kRanges[] = {
        {u'a', u'z'}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}};
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
        const auto& [low, high] = kRanges[random() % std::size(kRanges)];
        text += static_cast<char16_t>(low + random() % (high - low + 1));
        if (random() % 7 == 0)
            text.append(random() % 40, u'x');  // an ASCII run, long enough for the block-wise copy
        if (random() % 5 == 0) {
            // A well-formed pair, so that pairs meet lone surrogates on both sides.
            text += static_cast<char16_t>(0xD800 + random() % 0x400);
            text += static_cast<char16_t>(0xDC00 + random() % 0x400);
        }
    }
    return text;
}

// Each node of the document as pugixml holds it, in UTF-8, so that two parses compare byte for byte.
std::string utf8Dump(const pugi::xml_document& document) {
    struct Dump : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    } dump;
    document.save(dump, "", pugi::format_raw, pugi::encoding_utf8);
    return dump.text;
}

TEST(ParserUtf8, ConvertsRandomTextsAsTheParserDoes) {
    std::mt19937 random(8);
    for (int round = 0; round < 2000; ++round) {
        const std::u16string text = u"<a b=\"" + randomUnits(random, random() % 8) + u"\">" +
                                    randomUnits(random, random() % 40) + u"</a>";
        pugi::xml_document expected;
        const auto expectedResult = expected.load_buffer(text.data(), text.size() * sizeof(char16_t),
                                                         pugi::parse_default, pugi::encoding_utf16_le);
        XmlDocument converted;
        ASSERT_EQ(converted.loadXml(text), static_cast<bool>(expectedResult)) << round;
        ASSERT_EQ(utf8Dump(converted.document()), utf8Dump(expected)) << round;
    }
}

TEST(ParserUtf8, EndsTheTextAtItsFirstNul) {
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        // Long ASCII runs put the NUL inside the blocks that are converted at once, too.
        std::u16string text =
            u"<a>" + std::u16string(random() % 40, u'x') + randomUnits(random, 20) + u"</a>";
        const size_t nul = 1 + random() % (text.size() - 1);
        text[nul] = u'\0';
        pugi::xml_document expected;
        const auto expectedResult = expected.load_buffer(text.data(), nul * sizeof(char16_t),
                                                         pugi::parse_default, pugi::encoding_utf16_le);
        XmlDocument converted;
        ASSERT_EQ(converted.loadXml(text), static_cast<bool>(expectedResult)) << round;
        ASSERT_EQ(utf8Dump(converted.document()), utf8Dump(expected)) << round;
    }
}

TEST(ParserUtf16, WritesRandomDocumentsAsTheParserDoes) {
    static const char16_t* const kReferences[] = {u"&#xD800;", u"&#xDFFF;", u"&#x110000;", u"&#x1F600;",
                                                  u"&#x7FF;",  u"&#0;",     u"&#x3FFFFF;", u"&amp;"};
    std::mt19937 random(10);
    for (int round = 0; round < 2000; ++round) {
        std::u16string text = u"<a b=\"";
        text += random() % 3 == 0 ? kReferences[random() % std::size(kReferences)] : u"";
        text += u"\"><c>";
        for (int piece = 0; piece < 6; ++piece) {
            text += randomUnits(random, random() % 10);
            if (random() % 2 == 0)
                text += kReferences[random() % std::size(kReferences)];
        }
        text += u"</c></a>";
        XmlDocument document;
        document.loadXml(text);
        const std::u16string written = document.toXmlString();
        std::u16string expected;
        struct Wide : pugi::xml_writer {
            void write(const void* data, size_t size) override {
                out.append(static_cast<const char16_t*>(data), size / sizeof(char16_t));
            }
            std::u16string out;
        } wide;
        document.document().save(wide, "", pugi::format_raw, pugi::encoding_utf16_le);
        ASSERT_EQ(written, wide.out) << round;
        std::u16string node;
        nodeToXmlString(document.document().first_child(), node);
        ASSERT_EQ(u"<?xml version=\"1.0\"?>" + node, wide.out) << round;
    }
}

TEST(ParserUtf16, LeavesACutOffSequenceForTheNextPiece) {
    std::u16string out;
    EXPECT_EQ(appendParserUtf16("ab\xE6\x98", out), 2u);
    EXPECT_EQ(out, u"ab");
    EXPECT_EQ(appendParserUtf16("\xE6\x98\x8E!", out), 4u);
    EXPECT_EQ(out, u"ab\u660E!");
    EXPECT_EQ(appendParserUtf16("x\xED\xA0\x80", out), std::u16string::npos);
}

}  // namespace
}  // namespace glyphdeck
