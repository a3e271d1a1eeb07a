#include "runtime/utf.h"

namespace glyphdeck {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t malformed(bool& wellFormed) {
    wellFormed = false;
    return kReplacement;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char16_t* writeUtf16(char16_t* at, char32_t cp) {
    if (cp < 0x10000) {
        *at++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *at++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *at++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return at;
}

// Decodes one UTF-8 sequence starting at text[i]; advances i past what it consumed. A malformed
// sequence gives U+FFFD and clears wellFormed.
char32_t decodeUtf8(std::string_view text, size_t& i, bool& wellFormed) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return malformed(wellFormed);
    }
    for (int k = 0; k < length; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return malformed(wellFormed);
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return malformed(wellFormed);
    return cp;
}

// Converts text into units, which has room for text.size() code units; returns the end written.
char16_t* convertInto(std::string_view text, char16_t* units, bool& wellFormed) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            *units++ = static_cast<char16_t>(byte);
            ++i;
        } else {
            units = writeUtf16(units, decodeUtf8(text, i, wellFormed));
        }
    }
    return units;
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    size_t i = 0;
    // Most texts of the payloads are ASCII; they are copied in one go.
    while (i < text.size() && text[i] < 0x80)
        ++i;
    out.resize(i);
    for (size_t k = 0; k < i; ++k)
        out[k] = static_cast<char>(text[k]);
    for (; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    assignUtf16(text, out);
    return out;
}

bool assignUtf16(std::string_view text, std::u16string& out) {
    // No sequence gives more code units than it has bytes. Short texts, the most, go through a buffer
    // on the stack, so that out is written once.
    constexpr size_t kShortText = 64;
    bool wellFormed = true;
    if (text.size() <= kShortText) {
        char16_t units[kShortText];
        out.assign(units, static_cast<size_t>(convertInto(text, units, wellFormed) - units));
    } else {
        out.resize(text.size());
        out.resize(static_cast<size_t>(convertInto(text, out.data(), wellFormed) - out.data()));
    }
    return wellFormed;
}

}  // namespace glyphdeck
