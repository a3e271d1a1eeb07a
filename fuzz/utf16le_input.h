// A fuzz input read as a text: its bytes as raw UTF-16LE, an odd last byte dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string utf16le(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return text;
}
