#include "runtime/xml_encoding.h"

#include <cstdint>
#include <cstring>

namespace glyphdeck {
namespace {

constexpr size_t kBlock = 8;

bool isAsciiBlock(const char16_t* units) {
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, units, sizeof first);
    std::memcpy(&second, units + 4, sizeof second);
    return ((first | second) & 0xFF80FF80FF80FF80) == 0;
}

bool isAsciiBlock(const char* bytes) {
    uint64_t block = 0;
    std::memcpy(&block, bytes, sizeof block);
    return (block & 0x8080808080808080) == 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char* utf16ToParserUtf8(std::u16string_view text, char* out) {
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    while (at < end) {
        if (end - at >= static_cast<std::ptrdiff_t>(kBlock) && isAsciiBlock(at)) {
            for (size_t i = 0; i < kBlock; ++i)
                out[i] = static_cast<char>(at[i]);
            at += kBlock;
            out += kBlock;
            continue;
        }
        const char32_t unit = *at++;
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
    char16_t units[kChunk + kBlock];
    size_t filled = 0;
    size_t i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    while (i < size) {
        if (filled >= kChunk) {
            out.append(units, filled);
            filled = 0;
        }
        if (size - i >= kBlock && isAsciiBlock(text.data() + i)) {
            for (size_t k = 0; k < kBlock; ++k)
                units[filled + k] = bytes[i + k];
            filled += kBlock;
            i += kBlock;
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
