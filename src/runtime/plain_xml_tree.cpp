#include "runtime/plain_xml_tree.h"

#include <array>
#include <cstring>

#include "runtime/xml_text_writer.h"

namespace glyphdeck {
namespace {

// The parser's white space.
bool isSpace(char16_t unit) {
    return unit == u' ' || unit == u'\n' || unit == u'\t' || unit == u'\r';
}

// The ASCII units a name may start with (1) and go on with (2), as the parser has them.
constexpr auto kNameUnits = [] {
    std::array<unsigned char, 128> units{};
    for (int c = 'a'; c <= 'z'; ++c)
        units[c] = units[c - 'a' + 'A'] = 1;
    units['_'] = units[':'] = 1;
    for (int c = '0'; c <= '9'; ++c)
        units[c] = 2;
    units['-'] = units['.'] = 2;
    return units;
}();

bool isNameStart(char16_t unit) {
    return unit < 128 && kNameUnits[unit] == 1;
}

bool isNameUnit(char16_t unit) {
    return unit < 128 && kNameUnits[unit] != 0;
}

// What a run of text between two tags holds.
enum class Run { Space, Text, Refused };

// Scans the text from at up to the next '<' (or end), leaving at there.
Run scanText(const char16_t*& at, const char16_t* end) {
    bool spaceOnly = true;
    // Line ends are normalised in a text, and a run of white space alone is dropped whatever it holds.
    bool carriageReturn = false;
    for (; at < end; ++at) {
        const char16_t unit = *at;
        // Most units are letters past '<' and short of the surrogates.
        if (unit > u'<' && unit < 0xD800) {
            spaceOnly = false;
            continue;
        }
        if (unit == u'<')
            break;
        if (unit == u' ' || unit == u'\n' || unit == u'\t')
            continue;
        if (unit == u'\r') {
            carriageReturn = true;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < end && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            spaceOnly = false;
            ++at;
            continue;
        }
        // A reference, a control character or a lone surrogate: the parser changes the text.
        if (unit == u'&' || unit < u' ' || (unit >= 0xD800 && unit <= 0xDFFF))
            return Run::Refused;
        spaceOnly = false;
    }
    if (spaceOnly)
        return Run::Space;
    return carriageReturn ? Run::Refused : Run::Text;
}

// Scans a name from at, leaving at after it; false when none starts there.
bool scanName(const char16_t*& at, const char16_t* end) {
    if (at == end || !isNameStart(*at))
        return false;
    while (++at < end && isNameUnit(*at)) {
    }
    return true;
}

void skipSpace(const char16_t*& at, const char16_t* end) {
    while (at < end && isSpace(*at))
        ++at;
}

// An XML declaration at at, skipped; false when there is none.
bool skipDeclaration(const char16_t*& at, const char16_t* end) {
    const std::u16string_view text(at, static_cast<size_t>(end - at));
    const std::u16string_view opening = u"<?xml";
    if (!text.starts_with(opening) || text.size() == opening.size())
        return false;
    const char16_t after = text[opening.size()];
    if (!isSpace(after) && after != u'?')
        return false;
    const size_t close = text.find(u"?>", opening.size());
    if (close == std::u16string_view::npos)
        return false;
    at += close + 2;
    return true;
}

}  // namespace

bool PlainXmlTree::load(std::u16string_view text) {
    clear();
    text_ = text.data();
    if (text.size() < UINT32_MAX && read(text))
        return true;
    clear();
    return false;
}

void PlainXmlTree::clear() {
    text_ = nullptr;
    elements_.clear();
}

PlainXmlNode PlainXmlTree::document() const {
    return elements_.empty() ? PlainXmlNode() : PlainXmlNode(this, 0);
}

uint32_t PlainXmlTree::addElement(uint32_t parent, uint32_t nameBegin, uint32_t nameLength) {
    const auto index = static_cast<uint32_t>(elements_.size());
    elements_.push_back({.nameBegin = nameBegin, .nameLength = nameLength, .parent = parent});
    Element& owner = elements_[parent];
    if (owner.lastChild == kNone)
        owner.firstChild = index;
    else
        elements_[owner.lastChild].nextSibling = index;
    owner.lastChild = index;
    return index;
}

bool PlainXmlTree::read(std::u16string_view text) {
    // The payload is mostly markup of about two dozen units an element.
    elements_.reserve(text.size() / 24 + 2);
    elements_.push_back({});
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const auto offset = [begin](const char16_t* at) { return static_cast<uint32_t>(at - begin); };
    const char16_t* at = begin;
    skipSpace(at, end);
    if (skipDeclaration(at, end))
        skipSpace(at, end);
    uint32_t open = 0;  // the innermost open element; the document before and after the root
    bool rootSeen = false;
    while (at < end) {
        if (*at != u'<') {
            const char16_t* const textBegin = at;
            const Run run = scanText(at, end);
            if (run == Run::Space)
                continue;
            Element& owner = elements_[open];
            if (run == Run::Refused || open == 0 || owner.firstChild != kNone || owner.textLength != 0)
                return false;
            owner.textBegin = offset(textBegin);
            owner.textLength = offset(at) - owner.textBegin;
            continue;
        }
        ++at;
        const bool closing = at < end && *at == u'/';
        if (closing)
            ++at;
        const char16_t* const name = at;
        if (!scanName(at, end))
            return false;
        const auto nameLength = static_cast<uint32_t>(at - name);
        skipSpace(at, end);
        if (closing) {
            const Element& element = elements_[open];
            if (open == 0 || nameLength != element.nameLength ||
                std::memcmp(name, begin + element.nameBegin, nameLength * sizeof(char16_t)) != 0 ||
                at == end || *at != u'>')
                return false;
            ++at;
            open = element.parent;
            continue;
        }
        if ((open == 0 && rootSeen) || elements_[open].textLength != 0)
            return false;
        rootSeen = true;
        const uint32_t element = addElement(open, offset(name), nameLength);
        if (at < end && *at == u'>') {
            open = element;
            ++at;
        } else if (end - at >= 2 && at[0] == u'/' && at[1] == u'>') {
            at += 2;
        } else {
            return false;
        }
    }
    return rootSeen && open == 0;
}

PlainXmlNode childElement(PlainXmlNode node, const char* name) {
    for (PlainXmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (hasName(child, name))
            return child;
    }
    return {};
}

PlainXmlNode nextInSubtree(PlainXmlNode node, PlainXmlNode scope) {
    if (PlainXmlNode child = node.first_child())
        return child;
    return nextAfterSubtree(node, scope);
}

PlainXmlNode nextAfterSubtree(PlainXmlNode node, PlainXmlNode scope) {
    for (; node && node != scope; node = node.parent()) {
        if (PlainXmlNode sibling = node.next_sibling())
            return sibling;
    }
    return {};
}

bool nodeToXmlString(PlainXmlNode node, std::u16string& out) {
    if (!node)
        return false;
    out.clear();
    // Elements are written as they are entered; an element's end tag once its subtree is done.
    const auto close = [&out](PlainXmlNode element) {
        out += u"</";
        out += element.name();
        out += u'>';
    };
    PlainXmlNode at = node;
    for (;;) {
        const PlainXmlNode child = at.first_child();
        out += u'<';
        out += at.name();
        if (child) {
            out += u'>';
            at = child;
            continue;
        }
        if (at.text().empty()) {
            out += u"/>";
        } else {
            out += u'>';
            appendXmlText(out, at.text());
            close(at);
        }
        for (;;) {
            if (at == node)
                return true;
            if (const PlainXmlNode sibling = at.next_sibling()) {
                at = sibling;
                break;
            }
            at = at.parent();
            close(at);
        }
    }
}

}  // namespace glyphdeck
