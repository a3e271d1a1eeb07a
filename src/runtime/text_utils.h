// Small text helpers of the payload builders.
#pragma once

#include <string>

namespace glyphdeck {

// Replaces & " ' < > by their entity references in one pass (references are not rescanned).
void escapeXml(std::u16string& text);
// Replaces every occurrence of token by value, never searching an inserted value again. An empty
// token changes nothing.
void replaceAll(std::u16string& text, const std::u16string& token, const std::u16string& value);
// The decimal "%d" form of value.
void intToWString(int value, std::u16string& out);
std::u16string intToWString(int value);

}  // namespace glyphdeck
