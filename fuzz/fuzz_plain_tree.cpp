// Reads any text (the input as raw UTF-16LE) as a plain tree and, whenever the plain tree accepts it,
// with the parser too: both trees must hold the same elements and texts and write alike. A difference
// aborts with the text. Seeds: fuzz/plain_tree_corpus, a few font lists as the agent writes them.
#include <cstdio>
#include <cstdlib>

#include "runtime/plain_xml_tree.h"
#include "runtime/tree_walk.h"
#include "runtime/utf.h"
#include "runtime/xml_document.h"
#include "tree_rendering.h"
#include "utf16le_input.h"

namespace glyphdeck {
namespace {

[[noreturn]] void differs(const char* what, const std::u16string& text) {
    std::fprintf(stderr, "The plain tree and the parser differ in %s for: %s\n", what, toUtf8(text).c_str());
    std::abort();
}

// Each element's own text as the font reader reads it, after a round trip, and whether the element
// holds text alone; in document order.
template <ReadableTreeNode Node>
std::u16string reparsedTexts(Node scope) {
    std::u16string out;
    std::u16string text;
    for (Node at = scope.first_child(); at; at = nextInSubtree(at, scope)) {
        if (sameName(at.name(), ""))
            continue;  // a text
        const bool onlyText = readReparsedOwnText(at, text);
        out += text + (onlyText ? u"|text\n" : u"|elements\n");
    }
    return out;
}

}  // namespace
}  // namespace glyphdeck

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyphdeck;
    const std::u16string text = utf16le(data, size);
    PlainXmlTree plain;
    PlainXmlTree unwritten;
    const bool read = plain.load(text, WrittenOut::Yes);
    if (unwritten.load(text) != read)
        differs("whether writing out changes what is refused", text);
    if (!read)
        return 0;
    XmlDocument parsed;
    if (!parsed.loadXml(text))
        differs("whether the text is XML", text);
    const XmlNode document = parsed.document();
    if (render(plain.document()) != render(document) || render(unwritten.document()) != render(document))
        differs("their elements and texts", text);
    if (writeEach(plain.document()) != writeEach(document))
        differs("what they write", text);
    if (reparsedTexts(plain.document()) != reparsedTexts(document))
        differs("the texts the font reader reads", text);
    return 0;
}
