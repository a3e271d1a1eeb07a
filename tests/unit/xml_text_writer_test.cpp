// Large payloads are written straight as text; building the same elements in a document and writing
// it is the reference. Random trees carry every kind of awkward text: markup, control characters,
// lone surrogates, pairs, a NUL.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/xml_document.h"
#include "runtime/xml_text_writer.h"

namespace glyphdeck {
namespace {

std::u16string awkwardText(std::mt19937& random) {
    static const char16_t kUnits[] = {u'a', u'Z',  u'0',   u' ',   u'&',   u'<',   u'>',
                                      u'"', u'\'', u'\t',  u'\n',  u'\r',  0x01,   0x1F,
                                      0x7F, 0xE9,  0x660E, 0xD83D, 0xDE00, 0xFFFF, u'\0'};
    std::u16string text;
    const size_t length = random() % 12;
    for (size_t i = 0; i < length; ++i)
        text += kUnits[random() % std::size(kUnits)];
    return text;
}

// Writes the same random tree both ways, depth-first.
void writeTree(std::mt19937& random, int depth, XmlNode parent, XmlTextWriter& writer) {
    static const char* const kNames[] = {"fontFamily", "fontID", "a", "state"};
    // The payload's root always holds something; a parsed template root without children would be
    // written as an empty-element tag.
    const int children = static_cast<int>(random() % 4) + (depth == 0 ? 1 : 0);
    for (int c = 0; c < children; ++c) {
        const char* name = kNames[random() % std::size(kNames)];
        if (depth < 3 && random() % 3 == 0) {
            writer.open(name);
            writeTree(random, depth + 1, appendTextElement(parent, name, u""), writer);
            writer.close(name);
        } else {
            const std::u16string text = awkwardText(random);
            appendTextElement(parent, name, text);
            writer.element(name, text);
        }
    }
}

TEST(XmlTextWriter, WritesWhatBuildingAndSerialisingGives) {
    std::mt19937 random(11);
    for (int round = 0; round < 1000; ++round) {
        XmlDocument document;
        const XmlNode root = document.loadTemplate(u"<data></data>");
        std::u16string written = u"left over";
        XmlTextWriter writer(written);
        writer.open("data");
        writeTree(random, 0, root, writer);
        writer.close("data");
        ASSERT_EQ(written, document.toXmlString()) << round;
    }
}

}  // namespace
}  // namespace glyphdeck
