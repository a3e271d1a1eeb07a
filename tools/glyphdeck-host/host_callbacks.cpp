#include "glyphdeck-host/host_callbacks.h"

#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <stdexcept>

#include "glyphdeck-host/log_format.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::host {
namespace {

// The recorder bound to one kind of call, and how many calls are using it. A call counts itself in
// under the mutex and runs without it, so that calls from several threads, and a call made from
// inside another, go on at once (a host's send may wait for another thread that logs); unbinding
// waits until no call uses the recorder.
struct Binding {
    HostRecorder* recorder = nullptr;
    int callsInFlight = 0;
};

std::mutex bindingMutex;
std::condition_variable callEnded;
Binding sendBinding;
Binding logBinding;

// The recorder bound for the length of one call; null when none is bound.
class BoundCall {
  public:
    explicit BoundCall(Binding& binding) : binding_(binding) {
        std::lock_guard lock(bindingMutex);
        recorder_ = binding_.recorder;
        if (recorder_ != nullptr)
            ++binding_.callsInFlight;
    }
    ~BoundCall() {
        if (recorder_ == nullptr)
            return;
        std::lock_guard lock(bindingMutex);
        --binding_.callsInFlight;
        callEnded.notify_all();
    }
    BoundCall(const BoundCall&) = delete;
    BoundCall& operator=(const BoundCall&) = delete;

    HostRecorder* recorder() const { return recorder_; }

  private:
    Binding& binding_;
    HostRecorder* recorder_ = nullptr;
};

bool bindsSends(BoundCalls calls) {
    return calls != BoundCalls::logs;
}

bool bindsLogs(BoundCalls calls) {
    return calls != BoundCalls::sends;
}

std::u16string readLogText(const char16_t* text, bool& hadNullText) {
    if (text != nullptr)
        return text;
    hadNullText = true;
    return {};
}

extern "C" int fakeHostReleaseAnswer(void* text) {
    const BoundCall call(sendBinding);
    if (call.recorder() == nullptr)
        return 0;
    return call.recorder()->release(text) ? 1 : 0;
}

extern "C" const char16_t* fakeHostSend(const HostMessage* message, AnswerFreeFn* outFree) {
    const BoundCall call(sendBinding);
    if (call.recorder() == nullptr)
        return nullptr;
    const HandedAnswer answer = call.recorder()->onSend(readSentMessage(message));
    if (answer.needsRelease && outFree != nullptr)
        *outFree = fakeHostReleaseAnswer;
    return answer.text;
}

extern "C" void fakeHostLog(int level, const char16_t* module, const char16_t* tag, const char16_t* text3,
                            const char16_t* functionName, const char16_t* format, ...) {
    LogLine line;
    line.level = level;
    line.module = readLogText(module, line.hadNullText);
    line.tag = readLogText(tag, line.hadNullText);
    line.text3 = readLogText(text3, line.hadNullText);
    line.functionName = readLogText(functionName, line.hadNullText);
    line.format = readLogText(format, line.hadNullText);
    std::va_list arguments;
    va_start(arguments, format);
    formatLogText(line.text, format, arguments);
    va_end(arguments);

    const BoundCall call(logBinding);
    if (call.recorder() != nullptr)
        call.recorder()->onLog(std::move(line));
}

}  // namespace

RecorderBinding::RecorderBinding(HostRecorder& recorder, BoundCalls calls) : calls_(calls) {
    std::lock_guard lock(bindingMutex);
    if ((bindsSends(calls_) && sendBinding.recorder != nullptr) ||
        (bindsLogs(calls_) && logBinding.recorder != nullptr)) {
        throw std::logic_error("another fake host is in use; destroy it before creating the next");
    }
    if (bindsSends(calls_))
        sendBinding.recorder = &recorder;
    if (bindsLogs(calls_))
        logBinding.recorder = &recorder;
}

RecorderBinding::~RecorderBinding() {
    std::unique_lock lock(bindingMutex);
    if (bindsSends(calls_))
        sendBinding.recorder = nullptr;
    if (bindsLogs(calls_))
        logBinding.recorder = nullptr;
    callEnded.wait(lock, [this] {
        return (!bindsSends(calls_) || sendBinding.callsInFlight == 0) &&
               (!bindsLogs(calls_) || logBinding.callsInFlight == 0);
    });
}

HostInterface fakeHostInterface() {
    HostInterface host{};
    host.send = fakeHostSend;
    host.log = fakeHostLog;
    return host;
}

}  // namespace glyphdeck::host
