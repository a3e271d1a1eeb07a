// A tree read straight from a UTF-16 payload written as plain XML: elements without attributes that
// hold either elements or one text, texts without carriage returns and with no references but the
// five named ones, nothing but an XML declaration and white space around the root. The font agent
// writes its lists that way. For such a text the tree is exactly the parser's (white-space texts
// between elements dropped as it drops them), read in one pass without converting the text, so a
// large list is read at a fraction of the cost of parsing it. Any other text is refused, and the
// caller parses it with the XML layer instead.
//
// Names and texts point into the payload, which must outlive the tree. A tree belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/mapped_allocator.h"

namespace glyphdeck {

class PlainXmlTree;

// A handle on an element of a tree, or on its document; the null handle means "no node" and every
// operation on it gives the null handle or the empty text, as the XML layer's nodes do.
class PlainXmlNode {
  public:
    PlainXmlNode() = default;

    explicit operator bool() const { return tree_ != nullptr; }
    bool operator==(const PlainXmlNode& other) const = default;

    // The element's name; empty for the document and the null handle.
    std::u16string_view name() const;
    // The element's text; empty when it holds elements or nothing.
    std::u16string_view text() const;
    PlainXmlNode parent() const;
    PlainXmlNode first_child() const;
    PlainXmlNode next_sibling() const;
    // Identifies the node within its tree, as the XML layer's node handles do.
    const void* internal_object() const;

  private:
    friend class PlainXmlTree;
    PlainXmlNode(const PlainXmlTree* tree, uint32_t index) : tree_(tree), index_(index) {}

    const PlainXmlTree* tree_ = nullptr;
    uint32_t index_ = 0;
};

// Whether a tree writes its text out as the XML layer's writer would while it reads it.
enum class WrittenOut { No, Yes };

class PlainXmlTree {
  public:
    // Reads text as the tree of its elements. True when text is plain XML as above; false, the tree
    // then empty, for anything else (attributes, character references, comments, CDATA, text beside
    // elements, a lone surrogate, a control character, a name that is not ASCII or is longer than
    // 65,535 units, markup that is not well formed). With WrittenOut::Yes the root element is written
    // out in the same pass, while each part of the text is at hand, for nodeToXmlString and
    // writtenText.
    bool load(std::u16string_view text, WrittenOut writtenOut = WrittenOut::No);

    // The document, whose one child is the root element; the null handle when nothing is loaded.
    PlainXmlNode document() const;
    // The node's subtree as nodeToXmlString writes it, where the tree keeps it, with a terminator put
    // just after it: from then on the written text of every element around node ends there too. The
    // empty text for the null handle or a tree loaded without writing out.
    const char16_t* writtenText(PlainXmlNode node);
    // Forgets the loaded tree and keeps the storage.
    void clear();
    // The bytes of storage the tree holds, loaded or not.
    size_t storageBytes() const {
        return elements_.capacity() * sizeof(Element) +
               (decoded_.capacity() + written_.capacity()) * sizeof(char16_t);
    }

  private:
    friend class PlainXmlNode;
    friend bool nodeToXmlString(PlainXmlNode node, std::u16string& out);
    static constexpr uint32_t kNone = UINT32_MAX;

    // Offsets into the payload, and indexes of other elements (kNone when absent). Index 0 is the
    // document; the others are in document order, so an element's first child, when it has one, is
    // the element after it. While an element is open and holds nothing, its text begins at its start
    // tag's '>'. A text with references is kept decoded, at textBegin in decoded_. The element's
    // written text is [writtenBegin, writtenEnd) of written_. 32 bytes: a large list has hundreds of
    // thousands.
    struct Element {
        uint32_t nameBegin = 0;
        uint16_t nameLength = 0;
        bool decodedText = false;
        uint32_t textBegin = 0;
        uint32_t textLength = 0;
        uint32_t writtenBegin = 0;
        uint32_t writtenEnd = 0;
        uint32_t parent = kNone;
        uint32_t nextSibling = kNone;
    };

    // What a run of text between two tags holds.
    enum class Run { Space, Text, Refused };

    PlainXmlNode at(uint32_t index) const {
        return index == kNone ? PlainXmlNode() : PlainXmlNode(this, index);
    }
    uint32_t firstChild(uint32_t index) const {
        const uint32_t next = index + 1;
        return next < elements_.size() && elements_[next].parent == index ? next : kNone;
    }
    uint32_t offset(const char16_t* at) const { return static_cast<uint32_t>(at - text_); }
    bool read(std::u16string_view text);
    Run scanText(const char16_t*& at, const char16_t* end, bool& references);
    bool scanReference(const char16_t*& at, const char16_t* end);
    void decodeText(Element& element, const char16_t* begin, const char16_t* end);
    void dropSpace(const char16_t*& at, const char16_t* end);
    uint32_t addElement(uint32_t parent, uint32_t previous, const char16_t* name, uint16_t nameLength);
    void closeEmpty(const Element& element, const char16_t* end);
    // node's written text where its tree keeps it; null when there is none.
    static std::u16string_view written(PlainXmlNode node);
    // Writing out: the payload's units from unwritten_ on are written as they stand, up to where the
    // writer would write something else. Each does nothing when the tree does not write out.
    void writeUpTo(const char16_t* at);
    void writeInstead(const char16_t* begin, const char16_t* end, std::u16string_view replacement);
    // Where the unit at at is written, once the units before it are; 0 when the tree does not write out.
    uint32_t writtenAt(const char16_t* at) const {
        return writing_ ? static_cast<uint32_t>(written_.size() + (offset(at) - unwritten_)) : 0;
    }

    const char16_t* text_ = nullptr;
    bool writing_ = false;
    uint32_t unwritten_ = 0;
    // Their storage grows with the payload and is mapped for it alone once it is large.
    std::vector<Element, MappedAllocator<Element>> elements_;
    MappedText decoded_;
    MappedText written_;
};

inline std::u16string_view PlainXmlNode::name() const {
    if (tree_ == nullptr)
        return {};
    const PlainXmlTree::Element& element = tree_->elements_[index_];
    return {tree_->text_ + element.nameBegin, element.nameLength};
}

inline std::u16string_view PlainXmlNode::text() const {
    if (tree_ == nullptr)
        return {};
    const PlainXmlTree::Element& element = tree_->elements_[index_];
    const char16_t* const base = element.decodedText ? tree_->decoded_.data() : tree_->text_;
    return {base + element.textBegin, element.textLength};
}

inline PlainXmlNode PlainXmlNode::parent() const {
    return tree_ == nullptr ? PlainXmlNode() : tree_->at(tree_->elements_[index_].parent);
}

inline PlainXmlNode PlainXmlNode::first_child() const {
    return tree_ == nullptr ? PlainXmlNode() : tree_->at(tree_->firstChild(index_));
}

inline PlainXmlNode PlainXmlNode::next_sibling() const {
    return tree_ == nullptr ? PlainXmlNode() : tree_->at(tree_->elements_[index_].nextSibling);
}

inline const void* PlainXmlNode::internal_object() const {
    return tree_ == nullptr ? nullptr : &tree_->elements_[index_];
}

// The operations the font reader uses on the XML layer's nodes, for plain trees; each gives what the
// same operation gives on the parser's tree of the same text.
// Lengths first: most names compared differ in length, and a literal's is known where it is written.
inline bool sameName(std::u16string_view own, std::string_view name) {
    if (own.size() != name.size())
        return false;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] != static_cast<unsigned char>(name[i]))
            return false;
    }
    return true;
}
inline bool hasName(PlainXmlNode node, std::string_view name) {
    return sameName(node.name(), name);
}
inline bool holdsOnlyText(PlainXmlNode element) {
    return !element.first_child();
}
inline void readOwnText(PlainXmlNode node, std::u16string& out) {
    // Appended rather than assigned: a text of the tree never overlaps out, which assigning allows for
    // at a cost.
    out.clear();
    out.append(node.text());
}
// A plain text reads the same after a round trip through the writer and the parser.
inline bool readReparsedOwnText(PlainXmlNode element, std::u16string& out) {
    readOwnText(element, out);
    return holdsOnlyText(element);
}
PlainXmlNode childElement(PlainXmlNode node, const char* name);
// out = the element and its subtree as the XML layer's nodeToXmlString writes it; false, out
// untouched, for the null handle or a tree loaded without writing out.
bool nodeToXmlString(PlainXmlNode node, std::u16string& out);

}  // namespace glyphdeck
