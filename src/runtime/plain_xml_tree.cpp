#include "runtime/plain_xml_tree.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/utf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Two bits per unit of units, set where isNameUnit holds (units past ASCII compare as negative).
int nameUnitMask(__m128i units) {
    const auto between = [](__m128i values, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi16(values, _mm_set1_epi16(low - 1)),
                             _mm_cmplt_epi16(values, _mm_set1_epi16(high + 1)));
    };
    const auto is = [&units](char unit) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(unit)); };
    const __m128i letter = between(_mm_or_si128(units, _mm_set1_epi16(0x20)), 'a', 'z');
    const __m128i mark = _mm_or_si128(_mm_or_si128(is('_'), is(':')), _mm_or_si128(is('-'), is('.')));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, between(units, '0', '9')), mark));
}
#endif

// Scans a name from at, leaving at after it; false when none starts there, or when it is longer than
// an element keeps.
bool scanName(const char16_t*& at, const char16_t* end) {
    const char16_t* const name = at;
    if (at == end || !isNameStart(*at))
        return false;
    ++at;
#if defined(__SSE2__)
    // Eight units at a time: most names are longer than a few.
    for (; end - at >= 8; at += 8) {
        const int named = nameUnitMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        if (named != 0xFFFF) {
            at += __builtin_ctz(~named & 0xFFFF) / 2;
            return at - name <= UINT16_MAX;
        }
    }
#endif
    while (at < end && isNameUnit(*at))
        ++at;
    return at - name <= UINT16_MAX;
}

// The units below '@' that a text holds as they are: the printable ones but '&', '<' and '>'.
constexpr auto kOrdinaryBelowAt = [] {
    std::array<bool, 0x40> units{};
    for (int c = ' '; c < 0x40; ++c)
        units[c] = c != '&' && c != '<' && c != '>';
    return units;
}();

// A unit a text holds as it is, with nothing to note: neither markup nor a reference, a control
// character or a surrogate.
bool isOrdinary(char16_t unit) {
    return unit >= 0x40 ? unit < 0xD800 || unit >= 0xE000 : kOrdinaryBelowAt[unit];
}

void skipSpace(const char16_t*& at, const char16_t* end) {
    while (at < end && isSpace(*at))
        ++at;
}

// An XML declaration at at, skipped; false when there is none, or when it holds a unit other than
// printable ASCII and white space: the conversion for the parser ends the text at a NUL and drops a
// lone surrogate, which can join a '?' and a '>' into the declaration's end where none stands here.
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
    for (const char16_t unit : text.substr(opening.size(), close - opening.size())) {
        if ((unit < u' ' || unit > u'~') && !isSpace(unit))
            return false;
    }
    at += close + 2;
    return true;
}

// Whether the count units at left and right are the same. Names are short: compared here, four units
// at a time, rather than through a call.
bool sameUnits(const char16_t* left, const char16_t* right, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, left + i, sizeof a);
        std::memcpy(&b, right + i, sizeof b);
        if (a != b)
            return false;
    }
    for (; i < count; ++i) {
        if (left[i] != right[i])
            return false;
    }
    return true;
}

struct NamedReference {
    std::u16string_view text;
    char16_t unit;
};

constexpr NamedReference kReferences[] = {
    {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};

// The named reference at at; null when none stands there.
const NamedReference* namedReference(const char16_t* at, const char16_t* end) {
    const std::u16string_view rest(at, static_cast<size_t>(std::min<std::ptrdiff_t>(end - at, 6)));
    for (const NamedReference& reference : kReferences) {
        if (rest.starts_with(reference.text))
            return &reference;
    }
    return nullptr;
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
    edits_.clear();
    decoded_.clear();
}

PlainXmlNode PlainXmlTree::document() const {
    return elements_.empty() ? PlainXmlNode() : PlainXmlNode(this, 0);
}

// Scans the text from at up to the next '<' (or end), leaving at there.
PlainXmlTree::Run PlainXmlTree::scanText(const char16_t*& at, const char16_t* end, bool& references) {
    const size_t editsBefore = edits_.size();
    references = false;
    bool spaceOnly = true;
    // Line ends are normalised in a text, and a run of white space alone is dropped whatever it holds.
    bool carriageReturn = false;
    for (; at < end; ++at) {
        const char16_t unit = *at;
        // Most units are ordinary, in runs: the rest of a run is passed in a loop of its own.
        if (isOrdinary(unit) && unit != u' ') {
            spaceOnly = false;
            while (at + 1 < end && isOrdinary(at[1]))
                ++at;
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
        if (unit == u'>')
            edits_.push_back({offset(at), offset(at) + 1, Rewrite::GreaterThan});
        if (isHighSurrogate(unit) && at + 1 < end && isLowSurrogate(at[1])) {
            spaceOnly = false;
            ++at;
            continue;
        }
        if (unit == u'&' && scanReference(at, end)) {
            spaceOnly = false;
            references = true;
            continue;
        }
        // A character reference, a control character or a lone surrogate: the parser changes the
        // text in ways not followed here.
        if (unit == u'&' || unit < u' ' || isSurrogate(unit))
            return Run::Refused;
        spaceOnly = false;
    }
    if (spaceOnly) {
        edits_.resize(editsBefore);
        return Run::Space;
    }
    return carriageReturn ? Run::Refused : Run::Text;
}

// Passes over the named reference at at, leaving at on its last unit; false when none stands there.
// The writer gives the quotes as themselves and the others as they stand.
bool PlainXmlTree::scanReference(const char16_t*& at, const char16_t* end) {
    const NamedReference* reference = namedReference(at, end);
    if (reference == nullptr)
        return false;
    const auto length = static_cast<uint32_t>(reference->text.size());
    if (reference->unit == u'"')
        edits_.push_back({offset(at), offset(at) + length, Rewrite::Quote});
    else if (reference->unit == u'\'')
        edits_.push_back({offset(at), offset(at) + length, Rewrite::Apostrophe});
    at += length - 1;
    return true;
}

// Keeps the element's text [begin, end), which holds named references, as it reads.
void PlainXmlTree::decodeText(Element& element, const char16_t* begin, const char16_t* end) {
    element.decodedText = true;
    element.textBegin = static_cast<uint32_t>(decoded_.size());
    for (const char16_t* at = begin; at < end; ++at) {
        const NamedReference* reference = *at == u'&' ? namedReference(at, end) : nullptr;
        if (reference == nullptr) {
            decoded_ += *at;
            continue;
        }
        decoded_ += reference->unit;
        at += reference->text.size() - 1;
    }
    element.textLength = static_cast<uint32_t>(decoded_.size()) - element.textBegin;
}

// Skips white space in a tag, which the writer does not write. Tags rarely hold any.
void PlainXmlTree::dropSpace(const char16_t*& at, const char16_t* end) {
    if (at == end || !isSpace(*at))
        return;
    const char16_t* const from = at;
    skipSpace(at, end);
    edits_.push_back({offset(from), offset(at), Rewrite::Drop});
}

// previous is the parent's last child so far, kNone when it has none.
uint32_t PlainXmlTree::addElement(uint32_t parent, uint32_t previous, uint32_t nameBegin,
                                  uint16_t nameLength) {
    const auto index = static_cast<uint32_t>(elements_.size());
    elements_.push_back({.nameBegin = nameBegin, .nameLength = nameLength, .parent = parent});
    if (previous == kNone)
        elements_[parent].firstChild = index;
    else
        elements_[previous].nextSibling = index;
    return index;
}

// An element that holds nothing is written as an empty-element tag: from its start tag's '>' on,
// whatever stood there gives way to "/>".
void PlainXmlTree::closeEmpty(Element& element, uint32_t end) {
    const uint32_t from = element.textBegin;
    while (!edits_.empty() && edits_.back().begin >= from)
        edits_.pop_back();
    edits_.push_back({from, end, Rewrite::EmptyElement});
}

bool PlainXmlTree::read(std::u16string_view text) {
    // A font list's elements take a score of units each, most of them more: the storage is taken at
    // once, not grown through copies. What the list does not use is only address space.
    elements_.reserve(text.size() / 16 + 1);
    elements_.push_back({});
    const char16_t* const end = text_ + text.size();
    const char16_t* at = text_;
    skipSpace(at, end);
    if (skipDeclaration(at, end))
        skipSpace(at, end);
    uint32_t open = 0;  // the innermost open element; the document before and after the root
    // The open element's last child so far: the element closed last, when its parent is still open.
    uint32_t lastChild = kNone;
    bool rootSeen = false;
    while (at < end) {
        if (*at != u'<') {
            const char16_t* const textBegin = at;
            bool references = false;
            const Run run = scanText(at, end, references);
            if (run == Run::Space) {
                if (open != 0)
                    edits_.push_back({offset(textBegin), offset(at), Rewrite::Drop});
                continue;
            }
            Element& owner = elements_[open];
            if (run == Run::Refused || open == 0 || owner.firstChild != kNone || owner.textLength != 0)
                return false;
            if (references) {
                decodeText(owner, textBegin, at);
            } else {
                owner.textBegin = offset(textBegin);
                owner.textLength = offset(at) - owner.textBegin;
            }
            continue;
        }
        ++at;
        if (at < end && *at == u'/') {
            // An end tag holds the open element's name, and no longer one.
            ++at;
            Element& element = elements_[open];
            const char16_t* const openName = text_ + element.nameBegin;
            const size_t nameLength = element.nameLength;
            if (open == 0 || static_cast<size_t>(end - at) < nameLength ||
                !sameUnits(at, openName, nameLength))
                return false;
            at += nameLength;
            if (at < end && isNameUnit(*at))
                return false;
            dropSpace(at, end);
            if (at == end || *at != u'>')
                return false;
            ++at;
            element.end = offset(at);
            if (element.firstChild == kNone && element.textLength == 0)
                closeEmpty(element, element.end);
            lastChild = open;
            open = element.parent;
            continue;
        }
        const char16_t* const name = at;
        if (!scanName(at, end))
            return false;
        const auto nameLength = static_cast<uint16_t>(at - name);
        dropSpace(at, end);
        if ((open == 0 && rootSeen) || elements_[open].textLength != 0)
            return false;
        rootSeen = true;
        const uint32_t element = addElement(open, lastChild, offset(name), nameLength);
        if (at < end && *at == u'>') {
            elements_[element].textBegin = offset(at);
            open = element;
            lastChild = kNone;
            ++at;
        } else if (end - at >= 2 && at[0] == u'/' && at[1] == u'>') {
            at += 2;
            elements_[element].end = offset(at);
            lastChild = element;
        } else {
            return false;
        }
    }
    return rootSeen && open == 0;
}

template <class Text>
void PlainXmlTree::write(uint32_t index, Text& out) const {
    const Element& element = elements_[index];
    // From the element's '<' to the end of its end tag, as it stands but for the edits.
    uint32_t at = element.nameBegin - 1;
    const auto edit = std::lower_bound(edits_.begin(), edits_.end(), at,
                                       [](const Edit& e, uint32_t offset) { return e.begin < offset; });
    for (auto e = edit; e != edits_.end() && e->begin < element.end; ++e) {
        out.append(text_ + at, e->begin - at);
        if (e->rewrite == Rewrite::EmptyElement)
            out += u"/>";
        else if (e->rewrite == Rewrite::GreaterThan)
            out += u"&gt;";
        else if (e->rewrite == Rewrite::Quote)
            out += u'"';
        else if (e->rewrite == Rewrite::Apostrophe)
            out += u'\'';
        at = e->end;
    }
    out.append(text_ + at, element.end - at);
}

PlainXmlNode childElement(PlainXmlNode node, const char* name) {
    for (PlainXmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (hasName(child, name))
            return child;
    }
    return {};
}

template <class Text>
bool PlainXmlTree::write(PlainXmlNode node, Text& out) {
    if (!node)
        return false;
    out.clear();
    // The document is written as its root element.
    const PlainXmlTree& tree = *node.tree_;
    tree.write(node.index_ == 0 ? tree.elements_[0].firstChild : node.index_, out);
    return true;
}

bool nodeToXmlString(PlainXmlNode node, std::u16string& out) {
    return PlainXmlTree::write(node, out);
}

bool nodeToXmlString(PlainXmlNode node, MappedText& out) {
    return PlainXmlTree::write(node, out);
}

}  // namespace glyphdeck
