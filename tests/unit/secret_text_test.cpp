#include "runtime/secret_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace glyphdeck {
namespace {

// Read as it stands, up to the capacity: what a shorter text left behind its end is still there.
bool storageIsZero(const std::u16string& text) {
    const char16_t* storage = text.data();
    return std::all_of(storage, storage + text.capacity(), [](char16_t unit) { return unit == 0; });
}

TEST(SecretText, WipeTextZeroesTheWholeStorageAndKeepsIt) {
    // A text in the object's own short buffer, and one on the heap that once held a longer text.
    std::u16string inObject = u"pw";
    std::u16string onHeap = u"a password far longer than the short-text buffer";
    onHeap.resize(5);
    const size_t heapCapacity = onHeap.capacity();
    for (std::u16string* text : {&inObject, &onHeap}) {
        wipeText(*text);
        EXPECT_TRUE(text->empty());
        EXPECT_TRUE(storageIsZero(*text));
    }
    EXPECT_EQ(onHeap.capacity(), heapCapacity);
}

}  // namespace
}  // namespace glyphdeck
