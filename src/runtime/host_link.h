// The library's two ways out to the host: hostSend, through which every outgoing message travels,
// and the log function. Both are called from host threads and from the panel's worker at once; the
// host's functions are stored once by initialize before the worker starts and never change after.
// A thread of the library's own closes both for itself once it is asked to stop.
#pragma once

#include <string>

#include "glyphdeck/host_abi.h"
#include "platform/stop_signal.h"
#include "runtime/applet_message.h"

namespace glyphdeck {

// The manager's copy of HostInterface words 1 to 4.
struct HostFunctions {
    HostSendFn send = nullptr;
    HostLogFn log = nullptr;
    void* word3 = nullptr;
    void* word4 = nullptr;
};

// Sends one message and returns the host's answer; empty when there is no send function or the host
// answers null. The answer is copied before the host's release function (if any) is called.
std::u16string hostSend(const HostFunctions* functions, AppletMessage& message);

// The process-wide log function; null until initialize stores the host's, never cleared after. Null
// also on a thread whose host calls have ended (HostCallsUntilStop).
HostLogFn hostLog();
void setHostLog(HostLogFn log);

// While an instance lives, the host calls of the thread that made it end once stop is stopped: its
// sends answer empty and its log lines are dropped, so that a thread asked to stop makes no call of
// the host after the one it is in. One instance at a time per thread; stop must outlive it.
class HostCallsUntilStop {
  public:
    explicit HostCallsUntilStop(const platform::StopSignal& stop);
    ~HostCallsUntilStop();
    HostCallsUntilStop(const HostCallsUntilStop&) = delete;
    HostCallsUntilStop& operator=(const HostCallsUntilStop&) = delete;
};

// The AnswerFreeFn handed out with heap answers; returns 1.
int freeAnswer(void* text);

}  // namespace glyphdeck
