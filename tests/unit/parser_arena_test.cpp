#include "runtime/parser_arena.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <thread>

#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// Many empty elements: a tree far larger per unit of text than a font list's, so the arena maps
// more than its first pages.
std::u16string manyElements(size_t count) {
    std::u16string text = u"<r>";
    for (size_t i = 0; i < count; ++i)
        text += u"<a/>";
    return text + u"</r>";
}

size_t childCount(XmlNode node) {
    size_t count = 0;
    for (XmlNode child = node.first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

TEST(ParserArena, LargeDocumentReadsChangesAndReloadsAsAnyOther) {
    constexpr size_t kElements = 400'000;
    XmlDocument document;
    ASSERT_TRUE(document.loadXml(manyElements(kElements)));
    XmlNode root;
    ASSERT_TRUE(document.getRootNode(root));
    EXPECT_EQ(childCount(root), kElements);
    EXPECT_TRUE(ParserArena::holdsOnThisThread(root.internal_object()));
    // What is added after the parse fills the parser's pages, then the heap's, and goes with the
    // document.
    for (int i = 0; i < 10'000; ++i)
        appendTextElement(root, "b", u"text");
    EXPECT_FALSE(ParserArena::holdsOnThisThread(root.last_child().internal_object()));
    EXPECT_EQ(nodeOwnText(root.last_child()), u"text");

    ASSERT_TRUE(document.loadXml(manyElements(kElements / 2)));
    ASSERT_TRUE(document.getRootNode(root));
    EXPECT_EQ(childCount(root), kElements / 2);
    ASSERT_TRUE(document.loadXml(u"<small/>"));
    ASSERT_TRUE(document.getRootNode(root));
    EXPECT_FALSE(ParserArena::holdsOnThisThread(root.internal_object()));
    EXPECT_EQ(nodeName(root), u"small");
}

TEST(ParserArena, OnlyThePartOfTheParsingThreadComesFromTheArena) {
    ParserArena arena;
    pugi::xml_document parsed;
    pugi::xml_document other;
    arena.supplyWhile(kMappedFrom, [&] {
        // Another thread's document, built while this one parses, outlives the arena.
        std::thread([&] {
            for (int i = 0; i < 10'000; ++i)
                other.append_child("o");
        }).join();
        for (int i = 0; i < 10'000; ++i)
            parsed.append_child("p");
        return true;
    });
    EXPECT_TRUE(ParserArena::holdsOnThisThread(parsed.last_child().internal_object()));
    EXPECT_FALSE(ParserArena::holdsOnThisThread(other.last_child().internal_object()));
    parsed.reset();
    arena.release();
    EXPECT_EQ(childCount(other), 10'000u);
    other.reset();
}

}  // namespace
}  // namespace glyphdeck
