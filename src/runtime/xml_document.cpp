#include "runtime/xml_document.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "runtime/parser_conversions.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

// About what the parser's tree takes per unit of a font list's text, so that one mapping mostly
// holds it.
constexpr size_t kTreeBytesPerUnit = 6;

// Collects pugixml's UTF-16LE output straight into a wide string (std::u16string or MappedText).
template <class Text>
class Utf16Writer : public pugi::xml_writer {
  public:
    explicit Utf16Writer(Text& out) : out_(out) {}

    void write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        if constexpr (std::endian::native == std::endian::little) {
            // pugixml hands over whole, aligned code units; large font lists make this the common path.
            if (!hasPendingByte_ && size % 2 == 0 &&
                reinterpret_cast<std::uintptr_t>(data) % alignof(char16_t) == 0) {
                out_.append(static_cast<const char16_t*>(data), size / 2);
                return;
            }
        }
        size_t i = 0;
        if (hasPendingByte_ && size > 0) {
            out_ += static_cast<char16_t>(pendingByte_ | (bytes[0] << 8));
            hasPendingByte_ = false;
            i = 1;
        }
        for (; i + 1 < size; i += 2)
            out_ += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (i < size) {
            pendingByte_ = bytes[i];
            hasPendingByte_ = true;
        }
    }

  private:
    Text& out_;
    unsigned char pendingByte_ = 0;
    bool hasPendingByte_ = false;
};

// Converts pugixml's UTF-8 output into a wide string as it comes, so that no copy of the whole text in
// UTF-8 is made. Should the output hold bytes that are not well-formed UTF-8, the writer gives up and
// the caller writes again through pugixml's own conversion.
template <class Text>
class Utf8ToUtf16Writer : public pugi::xml_writer {
  public:
    explicit Utf8ToUtf16Writer(Text& out) : out_(out) {}

    void write(const void* data, size_t size) override {
        if (failed_)
            return;
        std::string_view text(static_cast<const char*>(data), size);
        if (!pending_.empty()) {
            // pugixml keeps sequences whole, so this is rare: a sequence split between two writes.
            pending_.append(text);
            text = pending_;
        }
        const size_t used = appendParserUtf16(text, out_);
        if (used == std::u16string::npos) {
            failed_ = true;
            return;
        }
        pending_.assign(text.substr(used));
    }

    // True when everything written was converted.
    bool complete() const { return !failed_ && pending_.empty(); }

  private:
    Text& out_;
    std::string pending_;
    bool failed_ = false;
};

// Appends what write(writer, encoding) writes, as UTF-16: converted here when the output is well-formed
// UTF-8, else by pugixml.
template <class Text, typename Write>
void writeWide(Text& out, const Write& write) {
    const size_t start = out.size();
    Utf8ToUtf16Writer<Text> converting(out);
    write(converting, pugi::encoding_utf8);
    if (converting.complete())
        return;
    out.resize(start);
    Utf16Writer<Text> direct(out);
    write(direct, pugi::encoding_utf16_le);
}

std::u16string fromPugi(const char* text) {
    return toUtf16(text);
}

bool isText(XmlNode node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The node itself when it is a text, else its first child that is one; null when it has none.
XmlNode ownTextNode(XmlNode node) {
    if (isText(node))
        return node;
    XmlNode text = node.first_child();
    while (text && !isText(text))
        text = text.next_sibling();
    return text;
}

std::u16string ownText(XmlNode node) {
    std::u16string text;
    readOwnText(node, text);
    return text;
}

// The slow way, for the texts that a round trip changes (line ends, invalid UTF-8 that character
// references can produce, texts side by side): the round trip itself, on the nodes first to last.
bool reparseText(XmlNode first, XmlNode last, std::u16string& out) {
    pugi::xml_document scratch;
    XmlNode holder = scratch.append_child("t");
    for (XmlNode text = first;; text = text.next_sibling()) {
        holder.append_copy(text);
        if (text == last)
            break;
    }
    std::u16string serialised;
    Utf16Writer<std::u16string> writer(serialised);
    holder.print(writer, "", pugi::format_raw, pugi::encoding_utf16_le);
    pugi::xml_document reparsed;
    reparsed.load_buffer(serialised.data(), serialised.size() * sizeof(char16_t), pugi::parse_default,
                         pugi::encoding_utf16_le);
    const XmlNode back = reparsed.first_child().first_child();
    if (!back)
        return false;
    assignUtf16(back.value(), out);
    return true;
}

// A text node's value after a serialise-and-parse round trip; false when the node would not come
// back. Well-formed UTF-8 without a carriage return comes back unchanged.
bool reparsedValue(XmlNode text, pugi::xml_node_type type, std::u16string& out) {
    // One look at the value decides: most are short ASCII texts, which come back as they are. The
    // parser keeps no text node of white space alone, so such a node does not come back.
    const char* value = text.value();
    bool ascii = true;
    bool whiteSpaceOnly = true;
    size_t length = 0;
    for (; value[length] != '\0'; ++length) {
        const auto byte = static_cast<unsigned char>(value[length]);
        if (byte == '\r')
            return reparseText(text, text, out);
        ascii = ascii && byte < 0x80;
        whiteSpaceOnly = whiteSpaceOnly && (byte == ' ' || byte == '\t' || byte == '\n');
    }
    if (type == pugi::node_pcdata && whiteSpaceOnly)
        return false;
    if (ascii) {
        out.clear();
        appendAscii(out, std::string_view(value, length));
        return true;
    }
    return assignUtf16(std::string_view(value, length), out) || reparseText(text, text, out);
}

bool canHoldChildren(XmlNode node) {
    return node.type() == pugi::node_element || node.type() == pugi::node_document;
}

}  // namespace

XmlDocument::~XmlDocument() {
    wipeLoadedText();
}

void XmlDocument::wipeLoadedText() {
    if (wipesText_)
        wipeBytes(text_.data(), text_.size());
}

bool XmlDocument::loadXml(std::u16string_view text) {
    document_.reset();
    arena_.release();
    // Left uninitialised: only the part the conversion writes is ever touched.
    const size_t capacity = utf8Capacity(text.size()) + 1;
    if (capacity > text_.size()) {
        wipeLoadedText();
        text_ = MappedBytes(capacity);
    }
    // Terminated as the parser terminates a text it converted itself: it takes the last character of
    // the buffer for the terminator, so a cut-off text keeps its last character.
    char* end = utf16ToParserUtf8(text, text_.data());
    *end++ = '\0';
    const auto result = arena_.supplyWhile(text.size() * kTreeBytesPerUnit, [&] {
        return document_.load_buffer_inplace(text_.data(), static_cast<size_t>(end - text_.data()),
                                             pugi::parse_default, pugi::encoding_utf8);
    });
    return static_cast<bool>(result);
}

bool XmlDocument::loadFile(const std::u16string& path) {
    document_.reset();
    arena_.release();
    const std::string file = toUtf8(path);
    // The parser sizes its buffer from a seek to the end: a directory reports a bogus size, and a pipe
    // or device would block or never end. Only a regular file is read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(file), error))
        return false;
    return static_cast<bool>(document_.load_file(file.c_str(), pugi::parse_default, pugi::encoding_auto));
}

XmlNode XmlDocument::loadTemplate(std::u16string_view text) {
    XmlNode root;
    if (loadXml(text))
        getRootNode(root);
    return root;
}

bool XmlDocument::getRootNode(XmlNode& out) const {
    out = document_.first_child();
    return static_cast<bool>(out);
}

XmlNode XmlDocument::selectNode(std::u16string_view xpath, XmlNode context) const {
    const pugi::xpath_query query(toUtf8(xpath).c_str());
    const XmlNode base = context ? context : XmlNode(document_);
    return base.select_node(query).node();
}

std::vector<XmlNode> XmlDocument::selectNodes(std::u16string_view xpath, int* count, XmlNode context) const {
    std::vector<XmlNode> nodes;
    if (count == nullptr)
        return nodes;
    const pugi::xpath_query query(toUtf8(xpath).c_str());
    const XmlNode base = context ? context : XmlNode(document_);
    pugi::xpath_node_set matches = base.select_nodes(query);
    // The library leaves the matches of a path through nested elements in the order of its steps.
    matches.sort();
    nodes.reserve(matches.size());
    for (const pugi::xpath_node& match : matches)
        nodes.push_back(match.node());
    *count = static_cast<int>(nodes.size());
    return nodes;
}

const char* XmlDocument::matchedText(std::u16string_view xpath, XmlNode context) const {
    const pugi::xpath_query query(toUtf8(xpath).c_str());
    const XmlNode base = context ? context : XmlNode(document_);
    const pugi::xpath_node match = base.select_node(query);
    if (match.attribute())
        return match.attribute().value();
    if (!match.node())
        return nullptr;
    return ownTextNode(match.node()).value();
}

bool XmlDocument::getNodeText(std::u16string_view xpath, std::u16string& out, XmlNode context) const {
    const char* text = matchedText(xpath, context);
    if (text == nullptr)
        return false;
    out = fromPugi(text);
    return true;
}

bool XmlDocument::getNodeText(std::u16string_view xpath, SecretText& out, XmlNode context) const {
    const char* text = matchedText(xpath, context);
    if (text == nullptr)
        return false;
    const std::string_view utf8(text);
    out.assignWritten(utf8.size(),
                      [utf8](char16_t* units) { return utf8ToUtf16<kReplaceInvalid>(utf8, units).end; });
    return true;
}

std::u16string XmlDocument::toXmlString() const {
    std::u16string text;
    toXmlString(text);
    return text;
}

void XmlDocument::toXmlString(std::u16string& out) const {
    out.clear();
    writeWide(out, [this](pugi::xml_writer& writer, pugi::xml_encoding encoding) {
        document_.save(writer, "", pugi::format_raw, encoding);
    });
}

TextMap getAttributes(XmlNode node) {
    TextMap values;
    for (const pugi::xml_attribute& attribute : node.attributes())
        values.emplace(fromPugi(attribute.name()), fromPugi(attribute.value()));
    return values;
}

TextMap getChildValues(XmlNode node) {
    TextMap values;
    for (XmlNode child = node.first_child(); child; child = child.next_sibling())
        values.emplace(fromPugi(child.name()), ownText(child));
    return values;
}

TextMap getNodeValue(XmlNode node) {
    TextMap values;
    if (node)
        values.emplace(fromPugi(node.name()), ownText(node));
    return values;
}

std::vector<XmlNode> getChildNodes(XmlNode node, int* count) {
    std::vector<XmlNode> nodes;
    if (!node || count == nullptr)
        return nodes;
    for (XmlNode child = node.first_child(); child; child = child.next_sibling())
        nodes.push_back(child);
    *count = static_cast<int>(nodes.size());
    return nodes;
}

XmlNode nodeAt(const std::vector<XmlNode>& nodes, int index) {
    if (index < 0 || static_cast<size_t>(index) >= nodes.size())
        return {};
    return nodes[static_cast<size_t>(index)];
}

namespace {

template <class Text>
bool writeNode(XmlNode node, Text& out) {
    if (!node)
        return false;
    out.clear();
    writeWide(out, [node](pugi::xml_writer& writer, pugi::xml_encoding encoding) {
        node.print(writer, "", pugi::format_raw, encoding);
    });
    return true;
}

}  // namespace

bool nodeToXmlString(XmlNode node, std::u16string& out) {
    return writeNode(node, out);
}

bool nodeToXmlString(XmlNode node, MappedText& out) {
    return writeNode(node, out);
}

XmlNode appendTextElement(XmlNode parent, const char* name, std::u16string_view text) {
    XmlNode element = parent.append_child(name);
    if (element) {
        // Short texts, the most, stay in the string's own storage: no allocation per element.
        const std::string converted = toUtf8(text);
        element.append_child(pugi::node_pcdata).set_value(converted.data(), converted.size());
    }
    return element;
}

bool appendCopy(XmlNode& node, XmlNode parent) {
    if (!parent || !node)
        return false;
    node = canHoldChildren(parent) ? parent.append_copy(node) : XmlNode();
    return static_cast<bool>(node);
}

bool appendAttribute(XmlNode node, std::u16string_view name, std::u16string_view value) {
    if (!node)
        return false;
    if (node.type() == pugi::node_element || node.type() == pugi::node_declaration)
        node.append_attribute(toUtf8(name).c_str()).set_value(toUtf8(value).c_str());
    return true;
}

std::u16string nodeName(XmlNode node) {
    return fromPugi(node.name());
}

std::u16string nodeOwnText(XmlNode node) {
    return ownText(node);
}

std::u16string attributeValue(XmlNode node, std::u16string_view name) {
    return fromPugi(node.attribute(toUtf8(name).c_str()).value());
}

XmlNode childElement(XmlNode node, std::u16string_view name) {
    return node.child(toUtf8(name).c_str());
}

XmlNode childElement(XmlNode node, const char* name) {
    return node.child(name);
}

bool holdsOnlyText(XmlNode element) {
    for (XmlNode child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return false;
    }
    return true;
}

void readOwnText(XmlNode node, std::u16string& out) {
    assignUtf16(ownTextNode(node).value(), out);
}

bool readReparsedOwnText(XmlNode node, std::u16string& out) {
    bool found = false;
    bool onlyText = true;
    for (XmlNode child = node.first_child(); child;) {
        const pugi::xml_node_type type = child.type();
        XmlNode next = child.next_sibling();
        if (type == pugi::node_element) {
            onlyText = false;
            if (found)
                return false;
            child = next;
            continue;
        }
        if (!found && (type == pugi::node_pcdata || type == pugi::node_cdata)) {
            if (type == pugi::node_pcdata && next.type() == pugi::node_pcdata) {
                // Texts side by side, where the parser dropped a comment or a processing instruction:
                // written out they become one text.
                XmlNode last = next;
                while (last.next_sibling().type() == pugi::node_pcdata)
                    last = last.next_sibling();
                found = reparseText(child, last, out);
                next = last.next_sibling();
            } else {
                found = reparsedValue(child, type, out);
            }
        }
        child = next;
    }
    if (!found)
        out.clear();
    return onlyText;
}

}  // namespace glyphdeck
