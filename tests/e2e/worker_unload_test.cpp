// The worker thread's end, through the real boundary: with "ShuttingDown", and when the host unloads
// the library without it. Every load is a fresh copy of the library.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/record_filters.h"
#include "library_start.h"

namespace glyphdeck::host {
namespace {

using namespace std::chrono_literals;

std::u16string pushOf(int font) {
    const std::u16string id(1, static_cast<char16_t>(u'a' + font));
    return u"<push><font><id>" + id + u"</id><status>downloading</status><properties><familyName>F" + id +
           u"</familyName></properties></font></push>";
}

// The threads of this process right now; the library's worker is one of them while it runs. (A
// sanitizer's own thread may join in at the first thread start, so counts are compared with one taken
// once the worker runs.)
std::ptrdiff_t threadCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

// The thread count once it has come down to expected, or as it stands after a few seconds. A joined
// thread can still be listed for a moment: the kernel wakes the joiner before it removes the task.
std::ptrdiff_t threadCountSettlingAt(std::ptrdiff_t expected) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::ptrdiff_t count = threadCount();
    while (count != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        count = threadCount();
    }
    return count;
}

TEST(WorkerUnload, UnloadWithoutShuttingDownStopsTheWorker) {
    const WorkerPeriods periods("1");
    for (int round = 0; round < 8; ++round) {
        std::ptrdiff_t withWorker = 0;
        {
            FakeHost host(GLYPHDECK_LIBRARY_PATH);
            ASSERT_EQ(host.initialize(kArguments), 0);
            withWorker = threadCount();
            host.route(u"Init", u"<data><uiInstanceID>ui-1</uiInstanceID></data>");
            for (int font = 0; font < 4; ++font)
                host.route(u"qhxn.fonts.FontsInfoPush", pushOf(font));
            // Every other round the worker is surely in its loop, having switched the screen; in
            // the others the unload may meet it anywhere, a pass included.
            if (round % 2 == 0) {
                const SentFilter workerSwitch{.messageName = u"SWITCH_SCREEN",
                                              .payloadContains = u"SyncOffScreen"};
                ASSERT_TRUE(host.waitForSent(workerSwitch, 20s)) << "round " << round;
            }
        }
        EXPECT_EQ(threadCountSettlingAt(withWorker - 1), withWorker - 1) << "round " << round;
    }
}

TEST(WorkerUnload, ShuttingDownWithTheDefaultPeriodEndsTheWorker) {
    const WorkerPeriods periods(nullptr);
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    ASSERT_EQ(host.initialize(kArguments), 0);
    const std::ptrdiff_t withWorker = threadCount();

    const Answer answer = host.route(u"ShuttingDown");
    EXPECT_EQ(answer.text, u"Success");
    EXPECT_FALSE(answer.hadFreeFunction);
    EXPECT_EQ(threadCountSettlingAt(withWorker - 1), withWorker - 1);
    EXPECT_EQ(host.route(u"ShuttingDown").text, u"Success");
    EXPECT_EQ(host.finalize(), 0);
}

}  // namespace
}  // namespace glyphdeck::host
