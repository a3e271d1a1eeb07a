// Writes a payload made of elements that hold text straight into a wide string: the very text that
// building those elements with appendTextElement under a document and writing it with toXmlString
// gives (the declaration, then the raw tree), without the tree. For large payloads, where building
// the tree costs more than writing it. Names are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace glyphdeck {

class XmlTextWriter {
  public:
    // out is cleared, its storage kept; the declaration comes first.
    explicit XmlTextWriter(std::u16string& out);

    // The start and end tags of an element whose children are written between them.
    void open(std::string_view name);
    void close(std::string_view name);
    // An element holding text (an empty text gives a start and an end tag).
    void element(std::string_view name, std::u16string_view text);

  private:
    void appendName(std::string_view name);

    std::u16string& out_;
};

// Appends text as the parser writes an element's text: markup and control characters escaped, a lone
// surrogate as U+FFFD (the conversion to the parser's UTF-8 gives it), nothing from a NUL on.
void appendXmlText(std::u16string& out, std::u16string_view text);

}  // namespace glyphdeck
