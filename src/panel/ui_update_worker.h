// The UI update worker: the library's one thread of its own. Font message handlers mark an update as
// required; the worker wakes once a period and, when marked, runs one pass under the manager's state
// lock (state evaluation, screen switch, family view). Its sleep ends at once on a stop.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/stop_signal.h"
#include "platform/thread.h"

namespace glyphdeck {

class SerifonMessageManager;

// How long the worker sleeps between passes, and once after a retry request. Read from
// GLYPHDECK_WORKER_PERIOD_MS and GLYPHDECK_RETRY_PERIOD_MS when set (tests shorten them).
struct WorkerTiming {
    std::chrono::milliseconds period{1000};
    std::chrono::milliseconds retryPeriod{4000};

    static WorkerTiming fromEnvironment();
};

class GlobalMessageHandler {
  public:
    enum RunState : int32_t { Running = 0, StopRequested = 1, NotRunning = 2 };

    GlobalMessageHandler(SerifonMessageManager& manager, WorkerTiming timing);
    // Stops and joins the thread if it still runs, so nothing it reads is freed under it.
    ~GlobalMessageHandler();
    GlobalMessageHandler(const GlobalMessageHandler&) = delete;
    GlobalMessageHandler& operator=(const GlobalMessageHandler&) = delete;

    // Starts the thread; false (and no worker) when it cannot be created. Counts as running from
    // here: a stop before the thread's first pass still ends it.
    bool start();
    // Asks the loop to end and waits for the thread, without holding any lock. Safe to repeat.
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
    void pass();

    SerifonMessageManager& manager;
    WorkerTiming timing;
    platform::Thread threadHandle;
    platform::StopSignal stopSignal;
    std::atomic<int32_t> runState{NotRunning};
    std::atomic<bool> updateRequired{false};
};

}  // namespace glyphdeck
