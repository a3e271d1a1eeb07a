#include "runtime/parser_conversions.h"

#include "runtime/mapped_allocator.h"

namespace glyphdeck {

template <class Text>
size_t appendParserUtf16(std::string_view text, Text& out) {
    // Converted through a small buffer that stays in cache, then appended in one go.
    constexpr size_t kChunk = 1024;
    char16_t units[kChunk];
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view piece = text.substr(at, kChunk);
        const bool lastPiece = at + piece.size() == text.size();
        const Converted<char16_t> converted = utf8ToUtf16<kAsTheParserWrites>(piece, units);
        out.append(units, static_cast<size_t>(converted.end - units));
        if (!converted.valid)
            return std::u16string::npos;
        at += converted.consumed;
        // A sequence cut off at the end of a piece is read with the next one; at the end of text it is
        // left for the caller.
        if (lastPiece)
            break;
    }
    return at;
}

template size_t appendParserUtf16(std::string_view text, std::u16string& out);
template size_t appendParserUtf16(std::string_view text, MappedText& out);

}  // namespace glyphdeck
