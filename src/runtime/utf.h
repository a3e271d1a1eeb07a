// Conversion between the wire's UTF-16 and the UTF-8 that the XML parser and the console speak.
// Invalid input never throws: a lone surrogate or a malformed byte sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace glyphdeck {

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);
// toUtf16 into out, reusing its storage; false when text held a malformed sequence.
bool assignUtf16(std::string_view text, std::u16string& out);

}  // namespace glyphdeck
