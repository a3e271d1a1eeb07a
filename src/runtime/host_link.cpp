#include "runtime/host_link.h"

#include <atomic>
#include <cstdlib>

namespace glyphdeck {
namespace {

std::atomic<HostLogFn> theHostLog{nullptr};

thread_local const platform::StopSignal* hostCallsStop = nullptr;

bool hostCallsEnded() {
    return hostCallsStop != nullptr && hostCallsStop->stopRequested();
}

}  // namespace

std::u16string hostSend(const HostFunctions* functions, AppletMessage& message) {
    if (functions == nullptr || functions->send == nullptr || hostCallsEnded())
        return {};
    AnswerFreeFn release = nullptr;
    const char16_t* answer = functions->send(&message.marshal(), &release);
    if (answer == nullptr)
        return {};
    std::u16string copy(answer);
    if (release != nullptr)
        release(const_cast<char16_t*>(answer));
    return copy;
}

HostLogFn hostLog() {
    if (hostCallsEnded())
        return nullptr;
    return theHostLog.load(std::memory_order_acquire);
}

void setHostLog(HostLogFn log) {
    theHostLog.store(log, std::memory_order_release);
}

HostCallsUntilStop::HostCallsUntilStop(const platform::StopSignal& stop) {
    hostCallsStop = &stop;
}

HostCallsUntilStop::~HostCallsUntilStop() {
    hostCallsStop = nullptr;
}

int freeAnswer(void* text) {
    std::free(text);
    return 1;
}

}  // namespace glyphdeck
