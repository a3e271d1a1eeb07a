// A joinable thread of the library's own (CreateThread / WaitForSingleObject on the original
// platform). start() never throws: a thread that cannot be created reports false.
#pragma once

#include <functional>
#include <thread>

namespace glyphdeck::platform {

class Thread {
  public:
    Thread() = default;
    ~Thread() { join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs body on a new thread. False when the thread could not be created or one already runs.
    bool start(std::function<void()> body);
    // Waits for the thread to end; a no-op when none was started, already joined or called from the
    // thread itself.
    void join();
    bool started() const { return thread_.joinable(); }

  private:
    std::thread thread_;
};

// Waits for the given number of milliseconds (Sleep on the original platform).
void sleepMilliseconds(unsigned milliseconds);

}  // namespace glyphdeck::platform
