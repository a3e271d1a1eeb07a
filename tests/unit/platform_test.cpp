/*
 * Exercises the GUID maker, the stop signal, the thread wrapper and the re-entrant lock, with real
 * threads where waiting matters. Several tests park a body in an hour-long sleepFor() and end it
 * with stop(), so a missed wake-up shows as a run that does not end. The bodies capture locals by
 * reference, so stop() must come before the join, and the join before those locals go out of
 * scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>

#include "platform/guid.h"
#include "platform/reentrant_lock.h"
#include "platform/stop_signal.h"
#include "platform/thread.h"

namespace glyphdeck::platform {
namespace {

// The GUID with every hex digit replaced by X, so its shape reads in one line.
std::u16string shape(std::u16string guid) {
    for (char16_t& c : guid) {
        // Lower-case digits are left as they are, so a lower-case GUID fails the comparison with
        // the X pattern.
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))
            c = u'X';
    }
    return guid;
}

TEST(Guid, BracedUpperCaseVersion4) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::u16string guid = newGuidText();
        ASSERT_EQ(shape(guid), u"{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
        // Counting the brace as 0, the third group starts at 1 + 8 + 1 + 4 + 1 = 15, the version
        // digit, and the fourth at 20, the variant digit.
        EXPECT_EQ(guid[15], u'4');
        EXPECT_NE(std::u16string(u"89AB").find(guid[20]), std::u16string::npos);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(StopSignal, StopWakesASleeperAtOnce) {
    StopSignal signal;
    // Starts at -1 so that a body that never ran is told from a sleep cut short (0) or run out
    // (1).
    std::atomic<int> result{-1};
    Thread sleeper;
    ASSERT_TRUE(sleeper.start([&] { result = signal.sleepFor(std::chrono::hours(1)) ? 1 : 0; }));
    signal.stop();
    sleeper.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(signal.stopRequested());
    // The stop lasts: a sleep begun after it returns false without waiting out its hour.
    EXPECT_FALSE(signal.sleepFor(std::chrono::hours(1)));
}

TEST(StopSignal, ShortSleepRunsOut) {
    StopSignal signal;
    EXPECT_TRUE(signal.sleepFor(std::chrono::milliseconds(1)));
    EXPECT_FALSE(signal.stopRequested());
}

TEST(Thread, OneBodyAtATime) {
    StopSignal release;
    Thread thread;
    EXPECT_FALSE(thread.started());
    thread.join();  // nothing started: a no-op
    ASSERT_TRUE(thread.start([&] { release.sleepFor(std::chrono::hours(1)); }));
    EXPECT_TRUE(thread.started());
    EXPECT_FALSE(thread.start([] {}));
    release.stop();
    thread.join();
    EXPECT_FALSE(thread.started());
    EXPECT_TRUE(thread.start([] {}));
}

TEST(Thread, JoinForWaitsAtMostItsBoundAndLeavesTheThreadToBeJoinedLater) {
    StopSignal release;
    Thread thread;
    EXPECT_TRUE(thread.joinFor(std::chrono::milliseconds(1)));  // nothing started
    ASSERT_TRUE(thread.start([&] { release.sleepFor(std::chrono::hours(1)); }));
    EXPECT_FALSE(thread.joinFor(std::chrono::milliseconds(1)));
    EXPECT_TRUE(thread.started());
    release.stop();
    EXPECT_TRUE(thread.joinFor(std::chrono::hours(1)));
    EXPECT_FALSE(thread.started());
}

TEST(Thread, JoinFromSeveralThreadsAndFromItself) {
    StopSignal release;
    Thread worker;
    std::atomic<bool> selfJoinReturned{false};
    ASSERT_TRUE(worker.start([&] {
        // Asking for its own end must not wait for itself.
        worker.join();
        selfJoinReturned = worker.joinFor(std::chrono::hours(1));
        release.sleepFor(std::chrono::hours(1));
    }));
    Thread firstJoiner;
    Thread secondJoiner;
    firstJoiner.start([&] { worker.join(); });
    secondJoiner.start([&] { worker.join(); });
    release.stop();
    firstJoiner.join();
    secondJoiner.join();
    EXPECT_TRUE(selfJoinReturned);
    EXPECT_FALSE(worker.started());
}

TEST(ReentrantLock, SameThreadTakesItAgainAndReleasesEachTake) {
    ReentrantLock lock;
    std::atomic<bool> otherGotIt{false};
    Thread other;
    // Taken again inside a function of its own: the static lock analysis does not model re-entry.
    const auto takeAgainAndStartOther = [&] {
        ScopedLock inner(lock);
        other.start([&] {
            ScopedLock taken(lock);
            otherGotIt = true;
        });
        // Gives the other thread time to reach the lock while it is held twice; without the wait
        // the flag could be false merely because that thread had not run yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    {
        ScopedLock outer(lock);
        takeAgainAndStartOther();
        EXPECT_FALSE(otherGotIt);
    }
    other.join();  // ends only once both takes above were released
    EXPECT_TRUE(otherGotIt);
}

}  // namespace
}  // namespace glyphdeck::platform
