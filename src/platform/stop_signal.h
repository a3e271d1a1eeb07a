// An interruptible sleep: a thread waits for a period and wakes at once when another thread asks it
// to stop. Safe from any thread; stopRequested() takes no lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace glyphdeck::platform {

class StopSignal {
  public:
    // Sleeps for the period or until stop(); returns false when stopped.
    bool sleepFor(std::chrono::milliseconds period) {
        std::unique_lock<std::mutex> guard(mutex_);
        return !stopped_.wait_for(guard, period, [this] { return stopRequested_.load(); });
    }

    void stop() {
        {
            // Set under the mutex, so that a sleeper between its test and its wait still wakes.
            std::lock_guard<std::mutex> guard(mutex_);
            stopRequested_.store(true);
        }
        stopped_.notify_all();
    }

    bool stopRequested() const { return stopRequested_.load(); }

  private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::atomic<bool> stopRequested_{false};
};

}  // namespace glyphdeck::platform
