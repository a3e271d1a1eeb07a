#include "runtime/xml_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyphdeck {
namespace {

constexpr size_t kBlock = 8;

// Eight units of ASCII, none of them a NUL.
bool isAsciiBlock(const char16_t* units) {
    constexpr uint64_t kLowBits = 0x0001000100010001;
    constexpr uint64_t kHighBits = 0x8000800080008000;
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, units, sizeof first);
    std::memcpy(&second, units + 4, sizeof second);
    const bool hasNul = ((((first - kLowBits) & ~first) | ((second - kLowBits) & ~second)) & kHighBits) != 0;
    return ((first | second) & 0xFF80FF80FF80FF80) == 0 && !hasNul;
}

bool isAsciiBlock(const char* bytes) {
    uint64_t block = 0;
    std::memcpy(&block, bytes, sizeof block);
    return (block & 0x8080808080808080) == 0;
}

// Copies the ASCII run at the start of units into out, narrowed, up to a NUL at the latest; returns
// how many units it copied.
size_t narrowAsciiRun(const char16_t* units, size_t count, char* out) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(first, second), high), zero)) !=
                0xFFFF ||
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(first, zero), _mm_cmpeq_epi16(second, zero))) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i + kBlock <= count && isAsciiBlock(units + i); i += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            out[i + k] = static_cast<char>(units[i + k]);
    }
    return i;
}

// Copies the ASCII run at the start of bytes into out, widened; returns how many bytes it copied.
size_t widenAsciiRun(const char* bytes, size_t count, char16_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(block) != 0)
            break;
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    for (; i + kBlock <= count && isAsciiBlock(bytes + i); i += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            out[i + k] = static_cast<unsigned char>(bytes[i + k]);
    }
    return i;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char* utf16ToParserUtf8(std::u16string_view text, char* out) {
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    while (at < end) {
        if (const size_t run = narrowAsciiRun(at, static_cast<size_t>(end - at), out)) {
            at += run;
            out += run;
            continue;
        }
        const char32_t unit = *at++;
        if (unit == 0)
            break;
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit >= 0xE000) {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xDC00 && at < end && *at >= 0xDC00 && *at < 0xE000) {
            const char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (*at++ - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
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
        const unsigned char lead = bytes[i];
        size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            units[filled++] = lead;
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            out.append(units, filled);
            return std::u16string::npos;
        }
        if (size - i < length) {
            // Cut off here unless what there is already cannot continue.
            for (size_t k = 1; k < size - i; ++k) {
                if (!isContinuation(bytes[i + k])) {
                    out.append(units, filled);
                    return std::u16string::npos;
                }
            }
            break;
        }
        for (size_t k = 1; k < length; ++k) {
            if (!isContinuation(bytes[i + k])) {
                out.append(units, filled);
                return std::u16string::npos;
            }
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            out.append(units, filled);
            return std::u16string::npos;
        }
        if (cp < 0x10000) {
            units[filled++] = static_cast<char16_t>(cp);
        } else {
            units[filled++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[filled++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += length;
    }
    out.append(units, filled);
    return i;
}

}  // namespace glyphdeck
