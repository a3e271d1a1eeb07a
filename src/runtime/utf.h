// Conversion between the wire's UTF-16 and the UTF-8 that the XML parser and the console speak, and
// the building blocks every conversion of the library shares: surrogates, the encodings of one code
// point, the decoding of one UTF-8 sequence and the runs of ASCII that most texts are.
// Invalid input never throws: toUtf8 and the toUtf16 family turn a lone surrogate or a malformed byte
// sequence into U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphdeck {

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);
// toUtf16 into out, reusing its storage; false when text held a malformed sequence.
bool assignUtf16(std::string_view text, std::u16string& out);
// toUtf16 into units, which has room for text.size() code units (no sequence gives more units than
// it has bytes); returns the end written. wellFormed is cleared when text held a malformed sequence.
char16_t* utf8ToUtf16(std::string_view text, char16_t* units, bool& wellFormed);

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
// Appends ASCII text to out, widened in place: appending the range would build a temporary wide
// string first.
void appendAscii(std::u16string& out, std::string_view ascii);

}  // namespace glyphdeck
