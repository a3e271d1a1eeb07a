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

bool PlainXmlTree::load(std::u16string_view text, WrittenOut writtenOut) {
    clear();
    text_ = text.data();
    writing_ = writtenOut == WrittenOut::Yes;
    // Offsets into the payload and the written text are 32 bits; a text written out grows where a '>'
    // becomes a reference.
    if (text.size() < UINT32_MAX && read(text) && written_.size() < UINT32_MAX)
        return true;
    clear();
    return false;
}

void PlainXmlTree::clear() {
    text_ = nullptr;
    writing_ = false;
    unwritten_ = 0;
    elements_.clear();
    decoded_.clear();
    written_.clear();
}

PlainXmlNode PlainXmlTree::document() const {
    return elements_.empty() ? PlainXmlNode() : PlainXmlNode(this, 0);
}

void PlainXmlTree::writeUpTo(const char16_t* at) {
    if (!writing_)
        return;
    written_.append(text_ + unwritten_, offset(at) - unwritten_);
    unwritten_ = offset(at);
}

// [begin, end) of the payload is written as replacement.
void PlainXmlTree::writeInstead(const char16_t* begin, const char16_t* end, std::u16string_view replacement) {
    if (!writing_)
        return;
    writeUpTo(begin);
    written_.append(replacement);
    unwritten_ = offset(end);
}

// Scans the text from at up to the next '<' (or end), leaving at there.
PlainXmlTree::Run PlainXmlTree::scanText(const char16_t*& at, const char16_t* end, bool& references) {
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
        // The writer gives a '>' in a text as a reference.
        if (unit == u'>')
            writeInstead(at, at + 1, u"&gt;");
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
    if (spaceOnly)
        return Run::Space;
    return carriageReturn ? Run::Refused : Run::Text;
}

// Passes over the named reference at at, leaving at on its last unit; false when none stands there.
// The writer gives the quotes as themselves and the others as they stand.
bool PlainXmlTree::scanReference(const char16_t*& at, const char16_t* end) {
    const NamedReference* reference = namedReference(at, end);
    if (reference == nullptr)
        return false;
    const size_t length = reference->text.size();
    if (reference->unit == u'"' || reference->unit == u'\'')
        writeInstead(at, at + length, std::u16string_view(&reference->unit, 1));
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
    writeInstead(from, at, {});
}

// previous is the parent's last child so far, kNone when it has none.
uint32_t PlainXmlTree::addElement(uint32_t parent, uint32_t previous, const char16_t* name,
                                  uint16_t nameLength) {
    const auto index = static_cast<uint32_t>(elements_.size());
    // The '<' before the name is written where it stands.
    elements_.push_back({.nameBegin = offset(name),
                         .nameLength = nameLength,
                         .writtenBegin = writtenAt(name - 1),
                         .parent = parent});
    if (previous != kNone)
        elements_[previous].nextSibling = index;
    return index;
}

// An element that holds nothing is written as an empty-element tag: from its start tag's '>' on,
// whatever stood there up to end (white space, dropped already, and the end tag, scanned but not
// written) gives way to "/>".
void PlainXmlTree::closeEmpty(const Element& element, const char16_t* end) {
    if (!writing_)
        return;
    const uint32_t startTagEnd = element.textBegin;
    if (unwritten_ > startTagEnd)
        written_.pop_back();  // the '>', written with the space after it dropped
    else
        written_.append(text_ + unwritten_, startTagEnd - unwritten_);
    written_.append(u"/>");
    unwritten_ = offset(end);
}

bool PlainXmlTree::read(std::u16string_view text) {
    // A font list's elements take a score of units each, most of them more: the storage is taken at
    // once, not grown through copies. What the list does not use is only address space. The written
    // text is about as long as the payload.
    elements_.reserve(text.size() / 16 + 1);
    if (writing_)
        written_.reserve(text.size());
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
                    writeInstead(textBegin, at, {});
                continue;
            }
            Element& owner = elements_[open];
            if (run == Run::Refused || open == 0 || lastChild != kNone || owner.textLength != 0)
                return false;
            if (references) {
                decodeText(owner, textBegin, at);
            } else {
                owner.textBegin = offset(textBegin);
                owner.textLength = offset(at) - owner.textBegin;
            }
            continue;
        }
        const char16_t* const tag = at;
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
            const char16_t* const nameEnd = at;
            skipSpace(at, end);
            if (at == end || *at != u'>')
                return false;
            ++at;
            if (lastChild == kNone && element.textLength == 0)
                closeEmpty(element, at);
            else if (nameEnd != at - 1)
                writeInstead(nameEnd, at - 1, {});
            element.writtenEnd = writtenAt(at);
            lastChild = open;
            open = element.parent;
            if (open == 0)
                writeUpTo(at);
            continue;
        }
        const char16_t* const name = at;
        if (!scanName(at, end))
            return false;
        const auto nameLength = static_cast<uint16_t>(at - name);
        if ((open == 0 && rootSeen) || elements_[open].textLength != 0)
            return false;
        if (open == 0)
            unwritten_ = offset(tag);  // the root is written, what stands before it is not
        rootSeen = true;
        const uint32_t element = addElement(open, lastChild, name, nameLength);
        dropSpace(at, end);
        if (at < end && *at == u'>') {
            elements_[element].textBegin = offset(at);
            open = element;
            lastChild = kNone;
            ++at;
        } else if (end - at >= 2 && at[0] == u'/' && at[1] == u'>') {
            at += 2;
            elements_[element].writtenEnd = writtenAt(at);
            lastChild = element;
            if (open == 0)
                writeUpTo(at);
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

std::u16string_view PlainXmlTree::written(PlainXmlNode node) {
    if (!node || !node.tree_->writing_)
        return {};
    // The document is written as its root element.
    const PlainXmlTree& tree = *node.tree_;
    const Element& element = tree.elements_[node.index_ == 0 ? tree.firstChild(0) : node.index_];
    return {tree.written_.data() + element.writtenBegin, element.writtenEnd - element.writtenBegin};
}

const char16_t* PlainXmlTree::writtenText(PlainXmlNode node) {
    const std::u16string_view text = node.tree_ == this ? written(node) : std::u16string_view();
    if (text.data() == nullptr)
        return u"";
    const size_t end = static_cast<size_t>(text.data() - written_.data()) + text.size();
    if (end < written_.size())
        written_[end] = u'\0';
    return text.data();
}

bool nodeToXmlString(PlainXmlNode node, std::u16string& out) {
    const std::u16string_view text = PlainXmlTree::written(node);
    if (text.data() == nullptr)
        return false;
    out.assign(text);
    return true;
}

}  // namespace glyphdeck
