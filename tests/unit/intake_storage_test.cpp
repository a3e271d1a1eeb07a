#include "panel/intake_storage.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphdeck {
namespace {

TEST(IntakeStorage, KeepsWhatASmallListUsedAndReleasesALargeListsStorage) {
    IntakeStorage storage;
    const std::u16string smallList = u"<response><fontsInfo><font><id>a</id></font></fontsInfo></response>";
    PlainXmlTree tree = storage.take();
    ASSERT_TRUE(tree.load(smallList, WrittenOut::Yes));
    const size_t smallStorage = tree.storageBytes();
    storage.keep(std::move(tree), smallList.size());

    PlainXmlTree kept = storage.take();
    EXPECT_EQ(kept.storageBytes(), smallStorage);
    EXPECT_FALSE(kept.document());
    // Another response meanwhile works in fresh storage.
    const size_t fresh = PlainXmlTree{}.storageBytes();
    EXPECT_EQ(storage.take().storageBytes(), fresh);

    // A list whose written-out text alone takes more than is kept.
    const std::u16string largeList =
        u"<a>" + std::u16string(kKeptIntakeStorage / sizeof(char16_t), u'x') + u"</a>";
    ASSERT_TRUE(kept.load(largeList, WrittenOut::Yes));
    storage.keep(std::move(kept), largeList.size());
    EXPECT_EQ(storage.take().storageBytes(), fresh);
}

}  // namespace
}  // namespace glyphdeck
