/*
 * Takes one library through its whole life against the fake host, from load and initialize through
 * an unknown message to finalize and unload, and ends by checking that no answer of the host is
 * still unreleased.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "glyphdeck-host/fake_host.h"
#include "library_start.h"

namespace glyphdeck::host {
namespace {

TEST(FakeHostSmoke, UnhandledMessageGetsTheEmptyAnswerAndAWarning) {
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    ASSERT_EQ(host.initialize(kArguments), 0);

    const Answer answer = host.route(u"Bogus");
    EXPECT_EQ(answer.text, u"");
    EXPECT_FALSE(answer.isNull);
    EXPECT_FALSE(answer.hadFreeFunction);
    EXPECT_TRUE(
        std::ranges::any_of(host.logs(), LogFilter{.contains = u"WARN: Bogus message is not defined"}));

    EXPECT_EQ(host.finalize(u"done"), 0);
    host.unload();
    EXPECT_EQ(host.answerLedger().outstanding(), 0u);
}

}  // namespace
}  // namespace glyphdeck::host
