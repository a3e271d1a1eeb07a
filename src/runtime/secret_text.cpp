#include "runtime/secret_text.h"

#include <string.h>

namespace glyphdeck {

void wipeBytes(void* bytes, size_t size) {
    if (bytes != nullptr)
        explicit_bzero(bytes, size);
}

void wipeText(std::u16string& text) {
    // Sized to its capacity first, so that the units past the text's end are its own to write.
    text.resize(text.capacity());
    wipeBytes(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

}  // namespace glyphdeck
