// The plain C functions the fake host hands the library (send, log and the answers' release) and the
// process-wide binding through which they reach the recorder of the fake host in use. At most one
// recorder is bound to each kind of call at a time; the functions may be called from any thread, from
// several at once and from inside one another (a send that waits for a thread that logs, say).
#pragma once

#include "glyphdeck-host/host_recorder.h"
#include "glyphdeck/host_abi.h"

namespace glyphdeck::host {

// The calls a binding routes to its recorder. A fake host binds both; the unit tests record sends and
// log lines with stand-ins that live apart.
enum class BoundCalls {
    sendsAndLogs,
    sends,  // with the answers' releases
    logs,
};

// Binds a recorder for its lifetime. Unbinding waits for a call in progress, so no call reaches a
// recorder after its binding ends; calls made with nothing bound get a null answer and are dropped.
class RecorderBinding {
  public:
    // Throws std::logic_error when another recorder is bound to one of these calls.
    explicit RecorderBinding(HostRecorder& recorder, BoundCalls calls = BoundCalls::sendsAndLogs);
    ~RecorderBinding();
    RecorderBinding(const RecorderBinding&) = delete;
    RecorderBinding& operator=(const RecorderBinding&) = delete;

  private:
    BoundCalls calls_;
};

// The interface handed to initialize: the fake host's send and log functions, the other words null.
HostInterface fakeHostInterface();

}  // namespace glyphdeck::host
