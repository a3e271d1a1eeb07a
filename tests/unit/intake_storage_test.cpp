#include "panel/intake_storage.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphdeck {
namespace {

TEST(IntakeStorage, KeepsWhatASmallListUsedAndReleasesALargeListsBuffers) {
    IntakeStorage storage;
    const std::u16string smallList = u"<response><fontsInfo><font><id>a</id></font></fontsInfo></response>";
    IntakeBuffers buffers = storage.take();
    ASSERT_TRUE(buffers.tree.load(smallList));
    buffers.logText = u"<fontsInfo><font><id>a</id></font></fontsInfo>";
    const size_t smallStorage = buffers.storageBytes();
    storage.keep(std::move(buffers), smallList.size());

    IntakeBuffers kept = storage.take();
    EXPECT_EQ(kept.storageBytes(), smallStorage);
    EXPECT_FALSE(kept.tree.document());
    EXPECT_TRUE(kept.logText.empty());
    // Another response meanwhile works in fresh storage.
    const size_t fresh = IntakeBuffers{}.storageBytes();
    EXPECT_EQ(storage.take().storageBytes(), fresh);

    kept.logText.reserve(kKeptIntakeStorage / sizeof(char16_t) + 1);
    storage.keep(std::move(kept), kKeptIntakeStorage);
    EXPECT_EQ(storage.take().storageBytes(), fresh);
}

}  // namespace
}  // namespace glyphdeck
