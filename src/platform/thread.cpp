#include "platform/thread.h"

#include <system_error>

namespace glyphdeck::platform {

Thread::~Thread() {
    if (threadId_.load() == std::this_thread::get_id()) {
        // Destroyed by the thread itself, which ends on its own.
        thread_.detach();
        return;
    }
    join();
}

bool Thread::start(std::function<void()> body) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (thread_.joinable())
        return false;
    try {
        thread_ = std::thread(std::move(body));
        threadId_.store(thread_.get_id());
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void Thread::join() {
    // The thread itself may ask to stop (from inside a call it makes); waiting would never end.
    if (threadId_.load() == std::this_thread::get_id())
        return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return;
    // Joined under the mutex, so a second caller waits here for the first to finish instead of
    // joining the same thread twice.
    thread_.join();
}

bool Thread::started() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return thread_.joinable();
}

}  // namespace glyphdeck::platform
