// Conversion between the wire's UTF-16 and the UTF-8 that the XML parser and the console speak, and
// the building blocks every conversion of the library shares: surrogates, the encodings of one code
// point, the decoding of one UTF-8 sequence and the runs of ASCII that most texts are. Each direction
// is one loop, told by a policy what to do with invalid input and with a NUL; the policy is a template
// argument, so that each conversion is compiled for its own and the hot ones keep their speed.
// Invalid input never throws: toUtf8 and the toUtf16 family turn a lone surrogate or a malformed byte
// sequence into U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphdeck {

// What a conversion does with a lone surrogate or a malformed UTF-8 sequence.
enum class InvalidInput {
    replace,  // writes U+FFFD in its place
    drop,     // writes nothing in its place
    fail,     // stops before it
};
// What a conversion does with a NUL: converts it as any other character, or ends the text there.
enum class NulInput { keep, ends };
struct ConversionPolicy {
    InvalidInput invalid = InvalidInput::replace;
    NulInput nul = NulInput::keep;
};
// The policy of the general conversions below.
inline constexpr ConversionPolicy kReplaceInvalid{};

// What a conversion wrote and read.
template <class Unit>
struct Converted {
    Unit* end;        // the end of what was written
    size_t consumed;  // input units read: all, unless the conversion stopped (see the policies)
    bool valid;       // false when invalid input was met, whatever the policy did with it
};

// The most UTF-8 bytes a conversion writes for units UTF-16 code units.
constexpr size_t utf8Capacity(size_t units) {
    return units * 3;
}

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);
// toUtf16 into out, reusing its storage; false when text held a malformed sequence.
bool assignUtf16(std::string_view text, std::u16string& out);

// Converts text into out, which has room for utf8Capacity(text.size()) bytes. A surrogate pair becomes
// its four bytes, a lone surrogate is invalid. Stops at a NUL that ends the text or at invalid input
// that fails.
template <ConversionPolicy policy>
Converted<char> utf16ToUtf8(std::u16string_view text, char* out);
// Converts text into units, which has room for text.size() code units (no sequence gives more units
// than it has bytes). Stops at a NUL that ends the text or at invalid input that fails; when invalid
// input fails, a sequence cut off by the end of text is left unread and still valid, for the caller
// to complete with what follows.
template <ConversionPolicy policy>
Converted<char16_t> utf8ToUtf16(std::string_view text, char16_t* units);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool isSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
constexpr char32_t combineSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Writes cp, a code point that is not a surrogate, as its one to four UTF-8 bytes; returns the end.
inline char* encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Writes cp as its one or two UTF-16 units; returns the end.
inline char16_t* encodeUtf16(char32_t cp, char16_t* out) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

// The UTF-8 sequence at the start of some bytes: its code point when well formed, and how many bytes
// it takes. A malformed one takes its lead and the continuation bytes read before the fault; one cut
// off by the end of the bytes (every byte there could still continue it) takes them all.
struct Utf8Sequence {
    enum Status { wellFormed, malformed, cutOff };
    char32_t codePoint;
    size_t length;
    Status status;
};
// REQUIRES: available > 0.
inline Utf8Sequence decodeUtf8(const unsigned char* bytes, size_t available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, Utf8Sequence::wellFormed};
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 1, Utf8Sequence::malformed};
    }
    for (size_t k = 1; k < length; ++k) {
        if (k >= available)
            return {0, k, Utf8Sequence::cutOff};
        if ((bytes[k] & 0xC0) != 0x80)
            return {0, k, Utf8Sequence::malformed};
        cp = (cp << 6) | (bytes[k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || isSurrogate(cp))
        return {0, length, Utf8Sequence::malformed};
    return {cp, length, Utf8Sequence::wellFormed};
}

// Copies the ASCII run at the start of units into out, narrowed, up to a NUL at the latest; returns
// how many units it copied (it may stop a few short of the run's end).
size_t narrowAsciiRun(const char16_t* units, size_t count, char* out);
// Copies the ASCII run at the start of bytes into out, widened; returns how many bytes it copied (it
// may stop a few short of the run's end).
size_t widenAsciiRun(const char* bytes, size_t count, char16_t* out);
// The length of a text that ends with a NUL, as std::char_traits<char16_t>::length gives it, found
// several units at a time: font lists reach megabytes.
size_t unitsBeforeNul(const char16_t* text);
// Appends ASCII text to out, widened in place: appending the range would build a temporary wide
// string first.
void appendAscii(std::u16string& out, std::string_view ascii);

template <ConversionPolicy policy>
Converted<char> utf16ToUtf8(std::u16string_view text, char* out) {
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* at = begin;
    bool valid = true;
    while (at < end) {
        if (const size_t run = narrowAsciiRun(at, static_cast<size_t>(end - at), out)) {
            at += run;
            out += run;
            continue;
        }
        const char16_t unit = *at;
        if constexpr (policy.nul == NulInput::ends) {
            if (unit == 0)
                break;
        }
        if (!isSurrogate(unit)) {
            out = encodeUtf8(unit, out);
            ++at;
        } else if (isHighSurrogate(unit) && at + 1 < end && isLowSurrogate(at[1])) {
            out = encodeUtf8(combineSurrogates(unit, at[1]), out);
            at += 2;
        } else {
            valid = false;
            if constexpr (policy.invalid == InvalidInput::fail)
                break;
            if constexpr (policy.invalid == InvalidInput::replace)
                out = encodeUtf8(kReplacementCharacter, out);
            ++at;
        }
    }
    return {out, static_cast<size_t>(at - begin), valid};
}

template <ConversionPolicy policy>
Converted<char16_t> utf8ToUtf16(std::string_view text, char16_t* units) {
    if constexpr (policy.nul == NulInput::ends)
        text = text.substr(0, text.find('\0'));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t at = 0;
    bool valid = true;
    while (at < text.size()) {
        if (const size_t run = widenAsciiRun(text.data() + at, text.size() - at, units)) {
            at += run;
            units += run;
            continue;
        }
        const Utf8Sequence sequence = decodeUtf8(bytes + at, text.size() - at);
        if (sequence.status == Utf8Sequence::wellFormed) {
            units = encodeUtf16(sequence.codePoint, units);
        } else if constexpr (policy.invalid == InvalidInput::fail) {
            valid = sequence.status == Utf8Sequence::cutOff;
            break;
        } else {
            valid = false;
            if constexpr (policy.invalid == InvalidInput::replace)
                *units++ = static_cast<char16_t>(kReplacementCharacter);
        }
        at += sequence.length;
    }
    return {units, at, valid};
}

}  // namespace glyphdeck
