#include "glyphdeck-host/host_callbacks.h"

#include <cstdarg>
#include <mutex>
#include <stdexcept>

#include "glyphdeck-host/log_format.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::host {
namespace {

// Held for the whole of each call, so that unbinding cannot pull a recorder from under one.
std::mutex bindingMutex;
HostRecorder* sendRecorder = nullptr;
HostRecorder* logRecorder = nullptr;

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
    std::lock_guard lock(bindingMutex);
    if (sendRecorder == nullptr)
        return 0;
    return sendRecorder->release(text) ? 1 : 0;
}

extern "C" const char16_t* fakeHostSend(const HostMessage* message, AnswerFreeFn* outFree) {
    std::lock_guard lock(bindingMutex);
    if (sendRecorder == nullptr)
        return nullptr;
    const HandedAnswer answer = sendRecorder->onSend(readSentMessage(message));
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

    std::lock_guard lock(bindingMutex);
    if (logRecorder != nullptr)
        logRecorder->onLog(std::move(line));
}

}  // namespace

RecorderBinding::RecorderBinding(HostRecorder& recorder, BoundCalls calls) : calls_(calls) {
    std::lock_guard lock(bindingMutex);
    if ((bindsSends(calls_) && sendRecorder != nullptr) || (bindsLogs(calls_) && logRecorder != nullptr)) {
        throw std::logic_error("another fake host is in use; destroy it before creating the next");
    }
    if (bindsSends(calls_))
        sendRecorder = &recorder;
    if (bindsLogs(calls_))
        logRecorder = &recorder;
}

RecorderBinding::~RecorderBinding() {
    std::lock_guard lock(bindingMutex);
    if (bindsSends(calls_))
        sendRecorder = nullptr;
    if (bindsLogs(calls_))
        logRecorder = nullptr;
}

HostInterface fakeHostInterface() {
    HostInterface host{};
    host.send = fakeHostSend;
    host.log = fakeHostLog;
    return host;
}

}  // namespace glyphdeck::host
