#include "platform/thread.h"

#include <chrono>
#include <system_error>

namespace glyphdeck::platform {

bool Thread::start(std::function<void()> body) {
    if (thread_.joinable())
        return false;
    try {
        thread_ = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void Thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void sleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace glyphdeck::platform
