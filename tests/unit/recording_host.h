// In-process stand-ins for the host's send and log functions, for unit tests of the runtime. The
// host's function types carry no context, so each stand-in installs itself as the one current
// instance for its lifetime; tests build at most one of each at a time. Recording is safe from any
// thread (the panel's worker sends and logs too); setting answers and hooks is for the test's thread,
// before the worker starts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glyphdeck/host_abi.h"
#include "runtime/applet_message_manager.h"
#include "runtime/handler_maps.h"
#include "runtime/host_link.h"
#include "runtime/utf.h"

namespace glyphdeck::testing {

// Everything the library put into one outgoing wire record.
struct SentRecord {
    int32_t version = 0;
    std::u16string receiverType;
    std::u16string receiverId;
    std::u16string receiverVersion;
    std::u16string receiverInstanceId;
    std::u16string senderId;
    std::u16string senderVersion;
    std::u16string senderInstanceId;
    std::u16string messageName;
    std::u16string payload;
    std::u16string extraText;
    std::array<uint8_t, 7> flags{};
    bool hadNullText = false;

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

// A fake of the host's send function. It records every record the library sends and answers from a
// table keyed by receiver id and message name (no entry: a null answer). With heap answers on, each
// answer is a fresh buffer handed back with a release function that scribbles over the text before
// freeing it, so a reader that did not copy first sees garbage (and the sanitizer build a fault).
class RecordingHost {
  public:
    RecordingHost() {
        previous_ = current_;
        current_ = this;
        functions_.send = &RecordingHost::send;
    }
    ~RecordingHost() { current_ = previous_; }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The answer to messages named name sent to receiverId; nullopt answers null.
    void answer(const std::u16string& receiverId, const std::u16string& name,
                std::optional<std::u16string> text) {
        answers_[{receiverId, name}] = std::move(text);
    }
    // The same, only for such messages whose payload contains fragment (a preference key, say); it
    // wins over answer()'s, and among these the one added last wins.
    void answerWhenPayloadHas(const std::u16string& receiverId, const std::u16string& name,
                              const std::u16string& fragment, std::optional<std::u16string> text) {
        payloadAnswers_.push_back({receiverId, name, fragment, std::move(text)});
    }
    void useHeapAnswers(bool on) { heapAnswers_ = on; }

    const HostFunctions* functions() const { return &functions_; }
    // A HostInterface whose send is this host's and whose log is the given function.
    HostInterface hostInterface(HostLogFn log = nullptr) const {
        return {nullptr, &RecordingHost::send, log, nullptr, nullptr};
    }

    const std::vector<SentRecord>& sent() const { return sent_; }
    const SentRecord& last() const { return sent_.back(); }
    // Forgets what was sent so far, so a test can look at what one step sends.
    void clearSent() { sent_.clear(); }
    // For tests in which the panel's worker sends too: a copy taken under the record lock, and a wait
    // until some sent record satisfies the predicate (false at the timeout).
    std::vector<SentRecord> sentSnapshot() const {
        std::lock_guard<std::mutex> guard(recordMutex_);
        return sent_;
    }
    bool waitForSent(const std::function<bool(const SentRecord&)>& predicate,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        std::unique_lock<std::mutex> guard(recordMutex_);
        return recorded_.wait_for(guard, timeout,
                                  [&] { return std::any_of(sent_.begin(), sent_.end(), predicate); });
    }
    // Runs on the sending thread after each record was stored, outside the record lock. Set it before
    // the panel's worker starts.
    void onSend(std::function<void(const SentRecord&)> hook) { sendHook_ = std::move(hook); }
    int releaseCalls() const { return releaseCalls_; }
    int heapAnswersOutstanding() const { return allocated_ - releaseCalls_; }

  private:
    static std::u16string read(const char16_t* text, bool& hadNull) {
        if (text == nullptr) {
            hadNull = true;
            return {};
        }
        return text;
    }

    static const char16_t* send(const HostMessage* message, AnswerFreeFn* outFree) {
        RecordingHost& host = *current_;
        SentRecord record;
        if (message == nullptr || outFree == nullptr) {
            record.hadNullText = true;
            host.store(record);
            return nullptr;
        }
        bool& null = record.hadNullText;
        record.version = message->version;
        record.receiverType = read(message->receiverType, null);
        record.receiverId = read(message->receiverId, null);
        record.receiverVersion = read(message->receiverVersion, null);
        record.receiverInstanceId = read(message->receiverInstanceId, null);
        record.senderId = read(message->senderId, null);
        record.senderVersion = read(message->senderVersion, null);
        record.senderInstanceId = read(message->senderInstanceId, null);
        record.messageName = read(message->messageName, null);
        record.payload = read(message->payload, null);
        record.extraText = read(message->extraText, null);
        record.flags = {message->flag0, message->flag1, message->flag2, message->flag3,
                        message->flag4, message->flag5, message->flag6};
        host.store(record);

        const std::optional<std::u16string>* answer = host.answerFor(record);
        if (answer == nullptr || !*answer)
            return nullptr;
        if (!host.heapAnswers_)
            return (*answer)->c_str();
        const std::u16string& text = **answer;
        auto* buffer = new char16_t[text.size() + 1];
        std::char_traits<char16_t>::copy(buffer, text.c_str(), text.size() + 1);
        ++host.allocated_;
        *outFree = &RecordingHost::release;
        return buffer;
    }

    void store(const SentRecord& record) {
        {
            std::lock_guard<std::mutex> guard(recordMutex_);
            sent_.push_back(record);
        }
        recorded_.notify_all();
        if (sendHook_)
            sendHook_(record);
    }

    const std::optional<std::u16string>* answerFor(const SentRecord& record) const {
        for (auto rule = payloadAnswers_.rbegin(); rule != payloadAnswers_.rend(); ++rule) {
            if (rule->receiverId == record.receiverId && rule->name == record.messageName &&
                record.payload.find(rule->fragment) != std::u16string::npos)
                return &rule->text;
        }
        const auto found = answers_.find({record.receiverId, record.messageName});
        return found != answers_.end() ? &found->second : nullptr;
    }

    static int release(void* text) {
        auto* buffer = static_cast<char16_t*>(text);
        for (char16_t* at = buffer; *at != u'\0'; ++at)
            *at = u'#';
        delete[] buffer;
        ++current_->releaseCalls_;
        return 1;
    }

    static inline RecordingHost* current_ = nullptr;
    RecordingHost* previous_ = nullptr;
    HostFunctions functions_;
    std::map<std::pair<std::u16string, std::u16string>, std::optional<std::u16string>> answers_;
    struct PayloadAnswer {
        std::u16string receiverId;
        std::u16string name;
        std::u16string fragment;
        std::optional<std::u16string> text;
    };
    std::vector<PayloadAnswer> payloadAnswers_;
    bool heapAnswers_ = false;
    std::vector<SentRecord> sent_;
    mutable std::mutex recordMutex_;
    mutable std::condition_variable recorded_;
    std::function<void(const SentRecord&)> sendHook_;
    int allocated_ = 0;
    int releaseCalls_ = 0;
};

// One formatted log line as the host would see it.
struct LoggedLine {
    int level = 0;
    std::u16string module;
    std::u16string tag;
    std::u16string text3;
    std::u16string functionName;
    std::u16string format;
    std::u16string text;  // the format with %s (UTF-16 text) and %d (int) filled in

    // "20 SerifonBL/AppletMessageManager//MethodNotFound WARN: x message is not defined"
    std::u16string render() const {
        const std::string levelDigits = std::to_string(level);
        return std::u16string(levelDigits.begin(), levelDigits.end()) + u" " + module + u"/" + tag + u"/" +
               text3 + u"/" + functionName + u" " + text;
    }
};

// Installs a recording log function for its lifetime and restores the previous one after.
class LogCapture {
  public:
    LogCapture() : previous_(hostLog()) {
        lines().clear();
        setHostLog(&LogCapture::record);
    }
    ~LogCapture() {
        setHostLog(previous_);
        lines().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LoggedLine>& logged() const { return lines(); }
    void clear() {
        std::lock_guard<std::mutex> guard(linesMutex());
        lines().clear();
    }
    // For lines the panel's worker writes: a copy taken under the lines' lock, the number of lines
    // with a text, and a wait until that number reaches count (false at the timeout).
    std::vector<LoggedLine> snapshot() const {
        std::lock_guard<std::mutex> guard(linesMutex());
        return lines();
    }
    size_t countOf(const std::u16string& text) const {
        std::lock_guard<std::mutex> guard(linesMutex());
        return countLocked(text);
    }
    bool waitForLine(const std::u16string& text, size_t count = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        std::unique_lock<std::mutex> guard(linesMutex());
        return linesAdded().wait_for(guard, timeout, [&] { return countLocked(text) >= count; });
    }

  private:
    static std::vector<LoggedLine>& lines() {
        static std::vector<LoggedLine> all;
        return all;
    }
    static std::mutex& linesMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& linesAdded() {
        static std::condition_variable added;
        return added;
    }
    static size_t countLocked(const std::u16string& text) {
        return static_cast<size_t>(std::count_if(lines().begin(), lines().end(),
                                                 [&](const LoggedLine& line) { return line.text == text; }));
    }

    static std::u16string orEmpty(const char16_t* text) { return text != nullptr ? text : u"(null)"; }

    static void record(int level, const char16_t* module, const char16_t* tag, const char16_t* text3,
                       const char16_t* functionName, const char16_t* format, ...) {
        LoggedLine line{
            level, orEmpty(module), orEmpty(tag), orEmpty(text3), orEmpty(functionName), orEmpty(format), {}};
        std::va_list arguments;
        va_start(arguments, format);
        for (const char16_t* at = format; at != nullptr && *at != u'\0'; ++at) {
            if (at[0] == u'%' && at[1] == u's') {
                line.text += orEmpty(va_arg(arguments, const char16_t*));
                ++at;
            } else if (at[0] == u'%' && at[1] == u'd') {
                const std::string digits = std::to_string(va_arg(arguments, int));
                line.text.append(digits.begin(), digits.end());
                ++at;
            } else {
                line.text += *at;
            }
        }
        va_end(arguments);
        {
            std::lock_guard<std::mutex> guard(linesMutex());
            lines().push_back(std::move(line));
        }
        linesAdded().notify_all();
    }

    HostLogFn previous_;
};

// Keeps the process-wide handler tables as they were before the test: tests may register freely.
class HandlerMapsGuard {
  public:
    HandlerMapsGuard() : payloads_(payloadHandlerMap), messages_(messageHandlerMap) {}
    ~HandlerMapsGuard() {
        payloadHandlerMap = payloads_;
        messageHandlerMap = messages_;
    }
    HandlerMapsGuard(const HandlerMapsGuard&) = delete;
    HandlerMapsGuard& operator=(const HandlerMapsGuard&) = delete;

  private:
    PayloadHandlerMap payloads_;
    MessageHandlerMap messages_;
};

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
