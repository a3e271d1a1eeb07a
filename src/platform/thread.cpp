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
        auto ending = std::make_shared<Ending>();
        thread_ = std::thread([this, ending, body = std::move(body)] {
            // Known before the body runs, so that a join the body makes on its own thread is seen as
            // one at once, instead of waiting for the mutex that another joiner holds while it waits
            // for this thread.
            threadId_.store(std::this_thread::get_id());
            body();
            {
                std::lock_guard<std::mutex> endGuard(ending->mutex);
                ending->ended = true;
            }
            ending->reached.notify_all();
        });
        ending_ = std::move(ending);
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

bool Thread::joinFor(std::chrono::milliseconds bound) {
    if (threadId_.load() == std::this_thread::get_id())
        return true;
    std::shared_ptr<Ending> ending;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!thread_.joinable())
            return true;
        ending = ending_;
    }
    // Waited for without the mutex, so that callers at once each wait their own bound.
    std::unique_lock<std::mutex> endGuard(ending->mutex);
    if (!ending->reached.wait_for(endGuard, bound, [&] { return ending->ended; }))
        return false;
    endGuard.unlock();
    std::lock_guard<std::mutex> guard(mutex_);
    // Another caller may have joined it meanwhile, and even started a new one, which is not waited for.
    if (ending_ == ending && thread_.joinable())
        thread_.join();
    return true;
}

bool Thread::started() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return thread_.joinable();
}

}  // namespace glyphdeck::platform
