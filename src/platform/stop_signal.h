// An interruptible sleep: a thread waits for a period and wakes at once when another thread asks it
// to stop. Safe from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace glyphdeck::platform {

class StopSignal {
  public:
    // Sleeps for the period or until stop(); returns false when stopped.
    bool sleepFor(std::chrono::milliseconds period) {
        std::unique_lock<std::mutex> guard(mutex_);
        return !stopped_.wait_for(guard, period, [this] { return stopRequested_; });
    }

    void stop() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stopRequested_ = true;
        }
        stopped_.notify_all();
    }

    bool stopRequested() {
        std::lock_guard<std::mutex> guard(mutex_);
        return stopRequested_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopRequested_ = false;
};

}  // namespace glyphdeck::platform
