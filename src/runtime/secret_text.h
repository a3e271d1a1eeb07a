// Texts that hold a secret, the proxy credentials: their storage is wiped, by writes the compiler
// may not drop, before it is freed, reused or replaced, so that no copy outlives its use in the
// host's process. Only the paths that carry a credential use them; a text belongs to one thread at
// a time, or is kept under the state lock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphdeck {

void wipeBytes(void* bytes, size_t size);
// Wipes the text's whole storage, past its end up to its capacity (the short-text buffer inside the
// object included), and leaves it empty with its storage kept.
void wipeText(std::u16string& text);

// Wipes a text that comes to hold a secret when the scope ends, however it ends. REQUIRES: the text
// never grows past the storage it had when it took the secret (reserve first), or the storage it
// leaves is freed unwiped.
class ScopedWipe {
  public:
    explicit ScopedWipe(std::u16string& text) : text_(text) {}
    ~ScopedWipe() { wipeText(text_); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

  private:
    std::u16string& text_;
};

// A secret text: every way its content goes (a new value, clear, the end of the object) wipes it
// first. It is never copied or moved, which would leave its text behind; its value is copied out by
// assign and read through view.
class SecretText {
  public:
    SecretText() = default;
    ~SecretText() { wipeText(text_); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    void assign(std::u16string_view text) {
        wipeText(text_);
        text_.assign(text);
    }
    // Wipes the text, then holds what write puts into room for mostUnits code units; write returns
    // the end of what it wrote. Nothing goes through another buffer.
    template <typename Write>
    void assignWritten(size_t mostUnits, Write&& write) {
        wipeText(text_);
        text_.resize(mostUnits);
        char16_t* const begin = text_.data();
        text_.resize(static_cast<size_t>(write(begin) - begin));
    }
    void clear() { wipeText(text_); }

    std::u16string_view view() const { return text_; }

  private:
    std::u16string text_;
};

}  // namespace glyphdeck
