// In-process stand-ins for the host's send and log functions, for unit tests of the runtime: a thin
// layer over the host stand-in's core (tools/glyphdeck-host), so that the unit tests, the end-to-end
// tests and glyphdeck-host read records, format log lines, answer and record alike. The host's
// function types carry no context, so each stand-in binds its recorder for its lifetime; a
// RecordingHost made while another lives takes the sends over until it goes, and one LogCapture lives
// at a time. Recording and reading are safe from any thread (the panel's worker sends and logs too);
// setting answers and hooks is for the test's thread, before the worker starts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glyphdeck-host/host_callbacks.h"
#include "glyphdeck-host/host_recorder.h"
#include "glyphdeck/host_abi.h"
#include "runtime/applet_message_manager.h"
#include "runtime/handler_maps.h"
#include "runtime/host_link.h"
#include "runtime/utf.h"

namespace glyphdeck::testing {

// Everything the library put into one outgoing wire record, and the answer it got.
struct SentRecord : host::SentMessage {
    // Implicit, so that the recorder's messages read as records wherever a test takes them.
    SentRecord(host::SentMessage message) : host::SentMessage(std::move(message)) {}

    // "v4 Applet R/1.0/ <- X/2.0/7 Name f0100000": version, receiver type, receiver id/version/
    // instance, sender id/version/instance, message name and the seven flags. The payload is left out:
    // tests compare it on its own.
    std::u16string route() const {
        std::u16string text = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + version)) + u" " +
                              receiverType + u" " + receiverId + u"/" + receiverVersion + u"/" +
                              receiverInstanceId + u" <- " + senderId + u"/" + senderVersion + u"/" +
                              senderInstanceId + u" " + messageName + u" f";
        for (const uint8_t flag : flags)
            text += static_cast<char16_t>(u'0' + flag);
        if (hadNullText)
            text += u" NULL-TEXT";
        return text;
    }
};

// A fake of the host's send function. It records every record the library sends and answers by
// rules per receiver id and message name (no rule: a null answer; the latest added rule that matches
// wins). Answers are the recorder's kept texts, handed out without a release function; with heap
// answers on, each is a fresh buffer handed back with a release function that scribbles over the
// text before freeing it, so a reader that did not copy first sees garbage (and the sanitizer build a
// fault).
class RecordingHost {
  public:
    RecordingHost() : previous_(current_) {
        if (previous_ != nullptr)
            previous_->binding_.reset();
        binding_.emplace(recorder_, host::BoundCalls::sends);
        current_ = this;
        recorder_.setAnswerStorage(host::AnswerStorage::kept);
        functions_.send = host::fakeHostInterface().send;
    }
    ~RecordingHost() {
        binding_.reset();
        current_ = previous_;
        if (previous_ != nullptr)
            previous_->binding_.emplace(previous_->recorder_, host::BoundCalls::sends);
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The answer to messages named name sent to receiverId; nullopt answers null.
    void answer(const std::u16string& receiverId, const std::u16string& name,
                std::optional<std::u16string> text) {
        recorder_.addRule({{.receiverId = receiverId, .messageName = name}, std::move(text)});
    }
    // The same, only for such messages whose payload contains fragment (a preference key, say).
    void answerWhenPayloadHas(const std::u16string& receiverId, const std::u16string& name,
                              const std::u16string& fragment, std::optional<std::u16string> text) {
        recorder_.addRule(
            {{.receiverId = receiverId, .messageName = name, .payloadContains = fragment}, std::move(text)});
    }
    void useHeapAnswers(bool on) {
        recorder_.setAnswerStorage(on ? host::AnswerStorage::heap : host::AnswerStorage::kept);
    }

    const HostFunctions* functions() const { return &functions_; }
    // A HostInterface whose send is this host's and whose log is the given function.
    HostInterface hostInterface(HostLogFn log = nullptr) const {
        HostInterface functions = host::fakeHostInterface();
        functions.log = log;
        return functions;
    }

    // A copy of what was sent so far, taken under the recorder's lock.
    std::vector<SentRecord> sent() const {
        const std::vector<host::SentMessage> messages = recorder_.sent();
        return {messages.begin(), messages.end()};
    }
    SentRecord last() const { return recorder_.sent().back(); }
    // Forgets what was sent so far, so a test can look at what one step sends.
    void clearSent() { recorder_.clearRecords(); }
    // For tests in which the panel's worker sends too: a wait until some sent record satisfies the
    // predicate (false at the timeout).
    bool waitForSent(const std::function<bool(const SentRecord&)>& predicate,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        return recorder_
            .waitForSent([&](const host::SentMessage& message) { return predicate(message); }, timeout)
            .has_value();
    }
    // Runs on the sending thread after each record was stored, outside the recorder's lock. Set it
    // before the panel's worker starts.
    void onSend(std::function<void(const SentRecord&)> hook) {
        recorder_.setObservers(
            {.sent = [hook = std::move(hook)](const host::SentMessage& message) { hook(message); }});
    }
    int releaseCalls() const {
        const host::AnswerLedger ledger = recorder_.ledger();
        return static_cast<int>(ledger.released + ledger.badReleases);
    }
    int heapAnswersOutstanding() const { return static_cast<int>(recorder_.ledger().outstanding()); }

  private:
    static inline RecordingHost* current_ = nullptr;
    RecordingHost* previous_;
    host::HostRecorder recorder_;
    // Declared after the recorder, so that it ends before the recorder goes.
    std::optional<host::RecorderBinding> binding_;
    HostFunctions functions_;
};

// One formatted log line as the host would see it.
struct LoggedLine : host::LogLine {
    // Implicit, so that the recorder's lines read as logged lines wherever a test takes them.
    LoggedLine(host::LogLine line) : host::LogLine(std::move(line)) {}

    // "20 SerifonBL/AppletMessageManager//MethodNotFound WARN: x message is not defined"
    std::u16string render() const {
        const std::string levelDigits = std::to_string(level);
        return std::u16string(levelDigits.begin(), levelDigits.end()) + u" " + module + u"/" + tag + u"/" +
               text3 + u"/" + functionName + u" " + text + (hadNullText ? u" NULL-TEXT" : u"");
    }
};

// Installs the fake host's log function, recording into its own recorder, for its lifetime and
// restores the previous log function after.
class LogCapture {
  public:
    LogCapture() : previous_(hostLog()) { setHostLog(host::fakeHostInterface().log); }
    ~LogCapture() { setHostLog(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the lines so far, taken under the recorder's lock.
    std::vector<LoggedLine> logged() const {
        const std::vector<host::LogLine> lines = recorder_.logs();
        return {lines.begin(), lines.end()};
    }
    void clear() { recorder_.clearRecords(); }
    // For lines the panel's worker writes: the number of lines with a text, and a wait until a line
    // with it is logged (false at the timeout).
    size_t countOf(const std::u16string& text) const {
        const std::vector<host::LogLine> lines = recorder_.logs();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), hasText(text)));
    }
    bool waitForLine(const std::u16string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        return recorder_.waitForLog(hasText(text), timeout).has_value();
    }

  private:
    static std::function<bool(const host::LogLine&)> hasText(const std::u16string& text) {
        return [text](const host::LogLine& line) { return line.text == text; };
    }

    host::HostRecorder recorder_;
    host::RecorderBinding binding_{recorder_, host::BoundCalls::logs};
    HostLogFn previous_;
};

// Keeps the process-wide handler tables as they were before the test: tests may register freely.
class HandlerMapsGuard {
  public:
    HandlerMapsGuard() : saved_(handlerTables.current()) {}
    ~HandlerMapsGuard() {
        handlerTables.publish([this](HandlerTables& tables) { tables = saved_; });
    }
    HandlerMapsGuard(const HandlerMapsGuard&) = delete;
    HandlerMapsGuard& operator=(const HandlerMapsGuard&) = delete;

  private:
    HandlerTables saved_;
};

// Publishes the handler tables with one more registration.
inline void registerPayloadHandler(const std::u16string& name, PayloadHandler handler) {
    handlerTables.publish([&](HandlerTables& tables) { tables.registerPayloadHandler(name, handler); });
}
inline void registerMessageHandler(const std::u16string& name, MessageHandler handler) {
    handlerTables.publish([&](HandlerTables& tables) { tables.registerMessageHandler(name, handler); });
}

// The base manager with its protected state in reach, started against a RecordingHost.
class TestManager : public AppletMessageManager {
  public:
    void start(const RecordingHost& host, const std::u16string& argsXml) {
        const HostInterface functions = host.hostInterface();
        initialize(argsXml.c_str(), &functions);
    }

    using AppletMessageManager::relativeName;
    using AppletMessageManager::relativeVersion;
};

inline constexpr const char16_t* kArgs =
    u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID><appletVersion>2.5</appletVersion>"
    u"<appletInstanceID>inst-7</appletInstanceID><appletDIR>C:\\Panel</appletDIR><isHighDPI>1</isHighDPI>"
    u"</CommandLineArguments>";

// A text for a test's name: ASCII kept, everything else as \uXXXX, so names stay on one line.
inline std::string printable(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(unit >> shift) & 0xF];
        }
    }
    return out;
}

inline std::string printableOrNull(const std::optional<std::u16string>& text) {
    return text ? printable(*text) : "null";
}

inline constexpr const char16_t* kDeclaration = u"<?xml version=\"1.0\"?>";

}  // namespace glyphdeck::testing
