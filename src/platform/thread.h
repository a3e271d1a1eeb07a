// A joinable thread of the library's own (CreateThread / WaitForSingleObject on the original
// platform). start() never throws: a thread that cannot be created reports false. start, join and
// started may be called from any thread, also from several at once.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace glyphdeck::platform {

class Thread {
  public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs body on a new thread. False when the thread could not be created or one already runs.
    bool start(std::function<void()> body);
    // Waits for the thread to end; a no-op when none was started, already joined or called from the
    // thread itself (which would wait for itself forever).
    void join();
    bool started() const;

  private:
    mutable std::mutex mutex_;
    std::thread thread_;
    // Read without the mutex, so that the thread itself never waits for it.
    std::atomic<std::thread::id> threadId_{};
};

}  // namespace glyphdeck::platform
