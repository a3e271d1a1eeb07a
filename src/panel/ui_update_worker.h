// The UI update worker: the library's one thread of its own. Font message handlers mark an update as
// required; the worker wakes once a period and, when marked, runs one pass under the manager's state
// lock (state evaluation, screen switch, family view). Its sleep ends at once on a stop, a stop waits
// for it at most a bound, and a pass that throws is logged and tried again on the next turn.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/stop_signal.h"
#include "platform/thread.h"

namespace glyphdeck {

class SerifonMessageManager;

// Where the worker is when it calls the test hook.
enum class WorkerStep {
    Turn,  // after each sleep, before it looks for a marked update
    Pass,  // inside a pass, holding the state lock, after the screen switch, before the family view
};

// How long the worker sleeps between passes and once after a retry request, and how long a stop
// waits for it. fromEnvironment reads them from GLYPHDECK_WORKER_PERIOD_MS, GLYPHDECK_RETRY_PERIOD_MS
// and GLYPHDECK_STOP_WAIT_MS (tests shorten them).
struct WorkerTiming {
    std::chrono::milliseconds period{1000};
    std::chrono::milliseconds retryPeriod{4000};
    std::chrono::milliseconds stopWait{1000};
    // A seam for tests, null in production: called on the worker's thread at each step. It may throw
    // at WorkerStep::Pass, standing for a pass that fails.
    std::function<void(WorkerStep)> stepHook{};

    // The range a setting is brought into: a shorter period would spin, a longer one overflow the
    // timed wait's deadline.
    static constexpr std::chrono::milliseconds kShortest{1};
    static constexpr std::chrono::milliseconds kLongest = std::chrono::hours(1);

    // A variable that is unset or does not read as a whole number leaves its default; a number
    // outside the range gives the nearer bound.
    static WorkerTiming fromEnvironment();
};

class GlobalMessageHandler {
  public:
    enum RunState : int32_t { Running = 0, StopRequested = 1, NotRunning = 2 };

    GlobalMessageHandler(SerifonMessageManager& manager, WorkerTiming timing);
    // Stops the thread if it still runs and waits for it without bound, so that nothing it reads is
    // freed under it.
    ~GlobalMessageHandler();
    GlobalMessageHandler(const GlobalMessageHandler&) = delete;
    GlobalMessageHandler& operator=(const GlobalMessageHandler&) = delete;

    // Starts the thread; false (and no worker) when it cannot be created. Counts as running from
    // here: a stop before the thread's first pass still ends it.
    bool start();
    // Asks the loop to end and waits for the thread at most timing.stopWait, without holding any
    // lock. Past the bound it logs a warning and returns; the thread then ends by itself once the host
    // call it is in returns. Either way the thread calls the host no more after a stop (the call it is
    // in aside). Safe to repeat and from any thread; on the worker's own thread it does not wait.
    void stop();
    // The worker loop.
    void run();
    // What the loop does after each sleep, on the calling thread: one pass when updates are allowed
    // and one is marked. True when a pass ran. Tests drive the worker's passes with it.
    bool runPendingPass();

    // Set by the font message handlers after the model changed.
    void markUpdateRequired() { updateRequired.store(true); }
    int32_t getRunState() const { return runState.load(); }
    bool hasThread() const { return threadHandle.started(); }

  private:
    void requestStop();
    void step(WorkerStep at) const;
    void pass();

    SerifonMessageManager& manager;
    WorkerTiming timing;
    platform::Thread threadHandle;
    platform::StopSignal stopSignal;
    std::atomic<int32_t> runState{NotRunning};
    std::atomic<bool> updateRequired{false};
};

}  // namespace glyphdeck
