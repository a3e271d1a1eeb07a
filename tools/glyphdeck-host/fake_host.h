// A stand-in for the desktop host, for tests and the glyphdeck-host tool: loads a private copy of the
// panel library, drives its three exports and records everything the library sends and logs.
// One fake host at a time per process. route may be called from several threads at once, as a busy
// host delivers messages, and so may the rule and record calls; the others are made from one thread.
// The library may send and log from its own worker meanwhile (the records are thread-safe).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glyphdeck-host/host_callbacks.h"
#include "glyphdeck-host/host_recorder.h"
#include "glyphdeck-host/private_library.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::host {

struct InitializeOptions {
    bool nullSend = false;
    bool nullLog = false;
    bool nullInterface = false;
    bool nullArguments = false;
};

// What processMessage answered, copied before the answer was released.
struct Answer {
    std::u16string text{};  // empty when null
    bool isNull = false;
    bool hadFreeFunction = false;
};

class FakeHost {
  public:
    // Throws HostError when the library cannot be loaded, std::logic_error when another fake host
    // lives.
    explicit FakeHost(const std::string& libraryPath);
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // The calls of the library throw std::logic_error once it is unloaded.
    int initialize(const std::u16string& argsXml, InitializeOptions options = {});
    // Routes the message and releases the answer with the free function that came with it.
    Answer route(const RouteMessage& message);
    Answer route(std::u16string messageName, std::u16string payload = u"");
    // processMessage as it is, for tests of the boundary; the caller owns the answer.
    const char16_t* processMessageRaw(const HostMessage* message, AnswerFreeFn* outFree);
    int finalize(const char16_t* text = u"");
    // Closes the library (running its unload); the records stay readable. The destructor does it too.
    void unload() { library_.unload(); }

    void addRule(AnswerRule rule) { recorder_.addRule(std::move(rule)); }
    void setObservers(HostRecorder::Observers observers) { recorder_.setObservers(std::move(observers)); }

    std::vector<SentMessage> sent() const { return recorder_.sent(); }
    std::vector<LogLine> logs() const { return recorder_.logs(); }
    void clearRecords() { recorder_.clearRecords(); }
    AnswerLedger answerLedger() const { return recorder_.ledger(); }
    // Blocks until a message sent at index `from` or later satisfies the predicate (a SentFilter
    // will do); returns its index in sent(), or nullopt at the timeout.
    std::optional<std::size_t> waitForSent(const std::function<bool(const SentMessage&)>& predicate,
                                           std::chrono::milliseconds timeout, std::size_t from = 0) const {
        return recorder_.waitForSent(predicate, timeout, from);
    }

  private:
    const LibraryExports& exports() const;

    // Declared in this order so that the library is unloaded before the binding ends and the
    // recorder goes: its unload may still send and log.
    HostRecorder recorder_;
    RecorderBinding binding_;
    HostInterface interface_;
    PrivateLibrary library_;
};

}  // namespace glyphdeck::host
