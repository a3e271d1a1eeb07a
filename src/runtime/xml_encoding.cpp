#include "runtime/xml_encoding.h"

#include <algorithm>

#include "runtime/utf.h"

namespace glyphdeck {

char* utf16ToParserUtf8(std::u16string_view text, char* out) {
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    while (at < end) {
        if (const size_t run = narrowAsciiRun(at, static_cast<size_t>(end - at), out)) {
            at += run;
            out += run;
            continue;
        }
        const char16_t unit = *at++;
        if (unit == 0)
            break;
        if (!isSurrogate(unit))
            out = encodeUtf8(unit, out);
        else if (isHighSurrogate(unit) && at < end && isLowSurrogate(*at))
            out = encodeUtf8(combineSurrogates(unit, *at++), out);
        // A lone surrogate is dropped, as the parser drops it.
    }
    return out;
}

size_t appendParserUtf16(std::string_view text, std::u16string& out) {
    // Converted through a small buffer that stays in cache, then appended in one go.
    constexpr size_t kChunk = 1024;
    char16_t units[kChunk + 16];
    size_t filled = 0;
    size_t i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    while (i < size) {
        if (filled >= kChunk) {
            out.append(units, filled);
            filled = 0;
        }
        if (const size_t run =
                widenAsciiRun(text.data() + i, std::min(size - i, kChunk - filled), units + filled)) {
            filled += run;
            i += run;
            continue;
        }
        // A lead that starts no well-formed sequence is malformed at once, whatever follows it.
        const unsigned char lead = bytes[i];
        const bool possibleLead = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        const Utf8Sequence sequence = decodeUtf8(bytes + i, size - i);
        if (possibleLead && sequence.status == Utf8Sequence::cutOff)
            break;  // left for the caller to complete
        if (!possibleLead || sequence.status == Utf8Sequence::malformed) {
            out.append(units, filled);
            return std::u16string::npos;
        }
        filled = static_cast<size_t>(encodeUtf16(sequence.codePoint, units + filled) - units);
        i += sequence.length;
    }
    out.append(units, filled);
    return i;
}

}  // namespace glyphdeck
