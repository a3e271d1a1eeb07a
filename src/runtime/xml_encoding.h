// The XML parser's conversions between the wire's UTF-16 and its own UTF-8, done here faster and to
// the same result: runs of ASCII, the most of every payload, go eight units at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphdeck {

// The most bytes utf16ToParserUtf8 writes for a text of units code units.
constexpr size_t parserUtf8Capacity(size_t units) {
    return units * 3;
}

// Converts text up to its first NUL as the parser converts a UTF-16 document: a surrogate pair becomes
// its four bytes and a lone surrogate is dropped; every other unit becomes its one to three bytes.
// out has room for parserUtf8Capacity(text.size()) bytes; returns the end of what was written.
char* utf16ToParserUtf8(std::u16string_view text, char* out);

// Appends UTF-8 that the parser wrote to out as UTF-16, as the parser's own UTF-16 output would
// give it. Consumes the complete sequences of text and returns how many bytes that was: a sequence
// cut off at the end is left for the caller to complete. Stops early, returning npos, at a byte
// sequence that is not well-formed UTF-8 (character references can leave such bytes in a parsed
// document): the caller then lets the parser convert.
size_t appendParserUtf16(std::string_view text, std::u16string& out);

}  // namespace glyphdeck
