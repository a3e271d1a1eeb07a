// The conversions of a payload exactly as the XML parser makes them between the wire's UTF-16 and its
// own UTF-8, done here faster and to the same result: runs of ASCII, the most of every payload, go
// many units at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/utf.h"

namespace glyphdeck {

// As the parser reads a UTF-16 document: the text ends at its first NUL and a lone surrogate is
// dropped.
inline constexpr ConversionPolicy kAsTheParserReads{.invalid = InvalidInput::drop, .nul = NulInput::ends};
// As the parser's UTF-16 output would give what it wrote in UTF-8: only well-formed UTF-8 converts
// alike (character references can leave other bytes in a parsed document).
inline constexpr ConversionPolicy kAsTheParserWrites{.invalid = InvalidInput::fail};

// Converts text as the parser converts a UTF-16 document. out has room for utf8Capacity(text.size())
// bytes; returns the end of what was written.
inline char* utf16ToParserUtf8(std::u16string_view text, char* out) {
    return utf16ToUtf8<kAsTheParserReads>(text, out).end;
}

// Appends UTF-8 that the parser wrote to out as UTF-16, as the parser's own UTF-16 output would
// give it. Consumes the complete sequences of text and returns how many bytes that was: a sequence
// cut off at the end is left for the caller to complete. Stops early, returning npos, at a byte
// sequence that is not well-formed UTF-8: the caller then lets the parser convert.
// Text is std::u16string or MappedText.
template <class Text>
size_t appendParserUtf16(std::string_view text, Text& out);

}  // namespace glyphdeck
