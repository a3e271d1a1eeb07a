// The worker thread's end, through the real boundary: with "ShuttingDown" or finalize, also while the
// worker is inside a host call that does not return soon, and when the host unloads the library
// without either. Every load is a fresh copy of the library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

constexpr const char16_t* kUiInit = u"<data><uiInstanceID>ui-1</uiInstanceID></data>";
const SentFilter kWorkerSwitch{.messageName = u"SWITCH_SCREEN", .payloadContains = u"SyncOffScreen"};

// The texts of the log lines from index from on.
std::vector<std::u16string> linesFrom(const FakeHost& host, std::size_t from) {
    std::vector<std::u16string> texts;
    const std::vector<LogLine> lines = host.logs();
    for (std::size_t i = from; i < lines.size(); ++i)
        texts.push_back(lines[i].text);
    return texts;
}

TEST(WorkerUnload, AfterFinalizeTheLibraryCallsTheHostNoMore) {
    const WorkerPeriods periods("1", "1");
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    ASSERT_EQ(host.initialize(kArguments), 0);
    const std::ptrdiff_t withWorker = threadCount();
    host.route(u"Init", kUiInit);
    host.route(u"qhxn.fonts.FontsInfoPush", pushOf(0));
    ASSERT_TRUE(host.waitForSent(kWorkerSwitch, 20s));
    // A pass is due as finalize comes.
    host.route(u"qhxn.fonts.FontsInfoPush", pushOf(1));
    ASSERT_EQ(host.finalize(), 0);
    EXPECT_EQ(threadCountSettlingAt(withWorker - 1), withWorker - 1);

    // Still answered on the caller's thread; the worker does not come back for the mark it sets.
    EXPECT_EQ(host.route(u"qhxn.fonts.FontsInfoPush", pushOf(2)).text, u"Success");
    EXPECT_EQ(host.route(u"ShuttingDown").text, u"Success");
    const std::size_t sent = host.sent().size();
    const std::size_t logged = host.logs().size();
    // Fifty of the worker's periods.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(host.sent().size(), sent);
    EXPECT_EQ(linesFrom(host, logged), std::vector<std::u16string>{});
}

// A host whose send waits for its UI thread, which is busy routing "ShuttingDown": the stop waits its
// bound and returns; the worker, once the send returns, calls the host no more, and the unload waits
// for it to end.
TEST(WorkerUnload, StopWaitsAtMostItsBoundForAWorkerInsideASendThatHangs) {
    const WorkerPeriods periods("1", nullptr, "20");
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    std::promise<void> sendMayReturn;
    const std::shared_future<void> sendReturns = sendMayReturn.get_future().share();
    const std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<bool> workerSent{false};
    std::promise<void> workerInSend;
    std::atomic<bool> workerLeftSend{false};
    host.setObservers({.sent = [&](const SentMessage&) {
        if (std::this_thread::get_id() == hostThread || workerSent.exchange(true))
            return;
        workerInSend.set_value();
        // Not for ever: a stop that waited for the send would otherwise hang the test.
        sendReturns.wait_for(20s);
        workerLeftSend = true;
    }});
    ASSERT_EQ(host.initialize(kArguments), 0);
    const std::ptrdiff_t withWorker = threadCount();
    host.route(u"Init", kUiInit);
    host.route(u"qhxn.fonts.FontsInfoPush", pushOf(0));
    ASSERT_EQ(workerInSend.get_future().wait_for(20s), std::future_status::ready);
    const std::size_t sent = host.sent().size();
    const std::size_t logged = host.logs().size();

    EXPECT_EQ(host.route(u"ShuttingDown").text, u"Success");
    EXPECT_EQ(host.finalize(u"bye"), 0);
    EXPECT_FALSE(workerLeftSend);
    const std::u16string warning =
        u"WARN: The UI update worker did not stop within 20 ms; it ends once the host call it is in returns";
    ASSERT_EQ(linesFrom(host, logged),
              (std::vector<std::u16string>{warning, u"Finalize called: bye", warning}));
    EXPECT_EQ(host.logs()[logged].level, 20);
    EXPECT_EQ(host.logs()[logged].tag, u"GLYPHDECK");

    std::promise<void> unloading;
    std::thread unloader([&] {
        unloading.set_value();
        host.unload();
    });
    unloading.get_future().wait();
    sendMayReturn.set_value();
    unloader.join();
    EXPECT_EQ(threadCountSettlingAt(withWorker - 1), withWorker - 1);
    EXPECT_EQ(host.sent().size(), sent);
    EXPECT_EQ(host.logs().size(), logged + 3);
}

TEST(WorkerUnload, UnloadWithoutShuttingDownStopsTheWorker) {
    const WorkerPeriods periods("1");
    for (int round = 0; round < 8; ++round) {
        std::ptrdiff_t withWorker = 0;
        {
            FakeHost host(GLYPHDECK_LIBRARY_PATH);
            ASSERT_EQ(host.initialize(kArguments), 0);
            withWorker = threadCount();
            host.route(u"Init", kUiInit);
            for (int font = 0; font < 4; ++font)
                host.route(u"qhxn.fonts.FontsInfoPush", pushOf(font));
            // Every other round the worker is surely in its loop, having switched the screen; in
            // the others the unload may meet it anywhere, a pass included.
            if (round % 2 == 0) {
                ASSERT_TRUE(host.waitForSent(kWorkerSwitch, 20s)) << "round " << round;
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
