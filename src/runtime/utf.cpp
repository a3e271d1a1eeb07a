#include "runtime/utf.h"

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

}  // namespace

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

#if defined(__SSE2__)
// Whole aligned blocks are read, so the last may reach past the terminator; an aligned block never
// crosses a page, and the units past the terminator are never used. The sanitizers would count them
// as read.
__attribute__((no_sanitize("address", "thread"))) size_t unitsBeforeNul(const char16_t* text) {
    const char16_t* at = text;
    for (; reinterpret_cast<uintptr_t>(at) % sizeof(__m128i) != 0; ++at) {
        if (*at == u'\0')
            return static_cast<size_t>(at - text);
    }
    const __m128i zero = _mm_setzero_si128();
    for (;; at += sizeof(__m128i) / sizeof(char16_t)) {
        const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
        if (const int nuls = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)); nuls != 0)
            return static_cast<size_t>(at - text) + static_cast<size_t>(__builtin_ctz(nuls)) / 2;
    }
}
#else
size_t unitsBeforeNul(const char16_t* text) {
    return std::char_traits<char16_t>::length(text);
}
#endif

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

void appendAscii(std::u16string& out, std::string_view ascii) {
    const size_t at = out.size();
    out.resize(at + ascii.size());
    std::copy(ascii.begin(), ascii.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    // Most texts of the payloads are ASCII, a byte a unit: only what follows their run is sized for
    // the most it can take.
    out.resize(text.size());
    const size_t run = narrowAsciiRun(text.data(), text.size(), out.data());
    if (run < text.size()) {
        out.resize(run + utf8Capacity(text.size() - run));
        const char* const end = utf16ToUtf8<kReplaceInvalid>(text.substr(run), out.data() + run).end;
        out.resize(static_cast<size_t>(end - out.data()));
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
    if (text.size() <= kShortText) {
        char16_t units[kShortText];
        const Converted<char16_t> converted = utf8ToUtf16<kReplaceInvalid>(text, units);
        out.assign(units, static_cast<size_t>(converted.end - units));
        return converted.valid;
    }
    out.resize(text.size());
    const Converted<char16_t> converted = utf8ToUtf16<kReplaceInvalid>(text, out.data());
    out.resize(static_cast<size_t>(converted.end - out.data()));
    return converted.valid;
}

}  // namespace glyphdeck
