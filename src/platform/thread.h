// A joinable thread of the library's own (CreateThread / WaitForSingleObject on the original
// platform). start() never throws: a thread that cannot be created reports false. start, join,
// joinFor and started may be called from any thread, also from several at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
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
    // Waits at most bound for the body to return, then joins as join does. False when the body still
    // runs past the bound: the thread is left to end by itself, and join or the destructor waits for
    // it later.
    bool joinFor(std::chrono::milliseconds bound);
    bool started() const;

  private:
    // Set by the thread as its body returns. Shared with the thread, so that a body that destroys its
    // own Thread (which then detaches) can still report its end.
    struct Ending {
        std::mutex mutex;
        std::condition_variable reached;
        bool ended = false;
    };

    mutable std::mutex mutex_;
    std::thread thread_;
    std::shared_ptr<Ending> ending_;
    // Read without the mutex, so that the thread itself never waits for it.
    std::atomic<std::thread::id> threadId_{};
};

}  // namespace glyphdeck::platform
