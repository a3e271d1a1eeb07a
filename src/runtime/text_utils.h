// Small text helpers of the payload builders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphdeck {

// Replaces & " ' < > by their entity references in one pass (references are not rescanned).
void escapeXml(std::u16string& text);
// Replaces every occurrence of token by value, never searching an inserted value again. An empty
// token changes nothing.
void replaceAll(std::u16string& text, const std::u16string& token, const std::u16string& value);
// The decimal "%d" form of value.
void intToWString(int value, std::u16string& out);
std::u16string intToWString(int value);
// The integer text starts with, read as the C library's wide-string conversion reads it: leading
// blanks, an optional sign, then digits, up to the first other character; out of range saturates.
// nullopt when no digit follows the blanks and the sign.
std::optional<long> readLeadingInteger(std::u16string_view text);

}  // namespace glyphdeck
