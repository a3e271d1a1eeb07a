// The one layer through which the library parses, queries, builds and serialises XML. Texts are UTF-16;
// conversion to and from the parser's UTF-8 happens here only. Serialised texts are raw: a declaration
// (documents only), then the nodes with no indentation or line breaks. A missing node is the null node,
// never an error: every operation takes it to mean "no node". A holder belongs to one thread.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/mapped_allocator.h"
#include "runtime/parser_arena.h"
#include "runtime/secret_text.h"
#include "runtime/text_map.h"

namespace glyphdeck {

using XmlNode = pugi::xml_node;

// What a document's loaded texts hold. A secret's converted text is wiped before its buffer is freed
// or replaced; the parser reads it in place, so nothing else of the parser holds the texts.
enum class LoadedText { plain, secret };

class XmlDocument {
  public:
    explicit XmlDocument(LoadedText loaded = LoadedText::plain) : wipesText_(loaded == LoadedText::secret) {}
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Discards the content, then parses text up to its first NUL. True exactly on success; after a
    // failure the document holds what the parser kept before the error.
    bool loadXml(std::u16string_view text);
    // Loads a regular file, detecting its encoding. True when it was read and parsed; false for a
    // missing file, a directory or a device.
    bool loadFile(const std::u16string& path);

    // Loads a payload's constant template and returns its root element (the null node if it did not
    // parse, which every node operation takes as "no node").
    XmlNode loadTemplate(std::u16string_view text);
    // out = the document's first child (the root element of a loaded document); false when none.
    bool getRootNode(XmlNode& out) const;
    // First match of the XPath in document order, evaluated at context (the document when null); the
    // null node when nothing or an attribute matches. Throws pugi::xpath_exception on a bad XPath.
    XmlNode selectNode(std::u16string_view xpath, XmlNode context = {}) const;
    // Every match in document order; attribute matches are null entries that still count. Nothing
    // is evaluated when count is null.
    std::vector<XmlNode> selectNodes(std::u16string_view xpath, int* count, XmlNode context = {}) const;
    // Text of the first match: an attribute's value or an element's own text. False, out unchanged,
    // when nothing matches.
    bool getNodeText(std::u16string_view xpath, std::u16string& out, XmlNode context = {}) const;
    // getNodeText for a secret: the text is converted straight into out.
    bool getNodeText(std::u16string_view xpath, SecretText& out, XmlNode context = {}) const;
    // The whole document with its declaration.
    std::u16string toXmlString() const;
    // toXmlString into out, whose storage is reused: for a caller that keeps a warm buffer.
    void toXmlString(std::u16string& out) const;

    pugi::xml_document& document() { return document_; }

  private:
    // The parser's text of what getNodeText reads; null when nothing matches.
    const char* matchedText(std::u16string_view xpath, XmlNode context) const;
    // Wipes the converted text when it holds a secret.
    void wipeLoadedText();

    // The text of the loaded document, converted to the parser's UTF-8, which the parser reads in
    // place: its nodes point into it, so it lives as long as they do.
    MappedBytes text_;
    bool wipesText_;
    // The tree of a large text; declared before the document, which it outlives.
    ParserArena arena_;
    pugi::xml_document document_;
};

// Node operations; they work on nodes of any document.
TextMap getAttributes(XmlNode node);
TextMap getChildValues(XmlNode node);
TextMap getNodeValue(XmlNode node);
std::vector<XmlNode> getChildNodes(XmlNode node, int* count);
XmlNode nodeAt(const std::vector<XmlNode>& nodes, int index);
// out = the node and its subtree, raw, without declaration (out's storage is reused, so a caller may
// reserve); false, out untouched, for the null node.
bool nodeToXmlString(XmlNode node, std::u16string& out);
bool nodeToXmlString(XmlNode node, MappedText& out);
// Appends an element holding one text child (an empty text too, so it is written as a start and an
// end tag) as parent's last child. The name is an ASCII literal, passed without conversion. Returns
// the new element; null when parent is null or cannot hold one.
XmlNode appendTextElement(XmlNode parent, const char* name, std::u16string_view text);
bool appendCopy(XmlNode& node, XmlNode parent);
bool appendAttribute(XmlNode node, std::u16string_view name, std::u16string_view value);

// Reading helpers for handlers: a node's name, its own text (first text or CDATA child), an
// attribute's value, a child element by name. Each gives the empty text or null node when absent.
std::u16string nodeName(XmlNode node);
std::u16string nodeOwnText(XmlNode node);
std::u16string attributeValue(XmlNode node, std::u16string_view name);
XmlNode childElement(XmlNode node, std::u16string_view name);

// Lean reading of large documents: element names are compared as UTF-8 (the caller's names are
// ASCII) without converting them, and texts are converted into a buffer the caller reuses.

// Whether own, a node's name, is name.
inline bool sameName(const char* own, const char* name) {
    // Names are short: compared here rather than through a call.
    while (*own != '\0' && *own == *name) {
        ++own;
        ++name;
    }
    return *own == *name;
}
inline bool sameName(const char* own, std::string_view name) {
    return std::strncmp(own, name.data(), name.size()) == 0 && own[name.size()] == '\0';
}
inline bool hasName(XmlNode node, const char* name) {
    return sameName(node.name(), name);
}
XmlNode childElement(XmlNode node, const char* name);
// True when element has no child that is an element: nothing in its subtree has a name.
bool holdsOnlyText(XmlNode element);
// out = nodeOwnText(node).
void readOwnText(XmlNode node, std::u16string& out);
// out = the element's own text as it would read after serialising the element and parsing the text
// again: text nodes of white space alone are gone, line ends are normalised, what character
// references made invalid in UTF-8 is cleaned as the UTF-16 parse cleans it, and texts that a
// dropped comment or processing instruction kept apart read as one.
// Returns holdsOnlyText(element), found on the way.
bool readReparsedOwnText(XmlNode element, std::u16string& out);

}  // namespace glyphdeck
