// The fake host's memory: every message the library sends (with the answer the rules gave) and every
// log line, the answer rules, and the ledger of answers handed out and released. Thread-safe: the
// library calls it from host threads and from its own worker at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "glyphdeck-host/answer_rules.h"
#include "glyphdeck-host/host_records.h"

namespace glyphdeck::host {

struct AnswerLedger {
    std::size_t handedOut = 0;
    std::size_t released = 0;
    // Releases of a text that was not an outstanding answer: a second release or a foreign pointer.
    std::size_t badReleases = 0;

    std::size_t outstanding() const { return handedOut - released; }
};

class HostRecorder {
  public:
    // Called after each record is stored, outside the recorder's lock, on the library's thread.
    struct Observers {
        std::function<void(const SentMessage&)> sent;
        std::function<void(const LogLine&)> logged;
    };

    HostRecorder() = default;
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // Records the message and returns the rules' answer as a heap text that only release() frees,
    // or null when the rules answer null.
    const char16_t* onSend(SentMessage message);
    // Frees an outstanding answer and returns true; anything else is counted as a bad release, left
    // alone, and gives false.
    bool release(const void* text);
    void onLog(LogLine line);

    void addRule(AnswerRule rule);
    void setObservers(Observers observers);

    std::vector<SentMessage> sent() const;
    std::vector<LogLine> logs() const;
    // Forgets the messages and log lines; rules and the ledger stay.
    void clearRecords();
    AnswerLedger ledger() const;

    // Blocks until a message at index `from` or later satisfies the predicate, or the timeout passes.
    // Returns that message's index in sent(). REQUIRES: the predicate does not call the recorder.
    std::optional<std::size_t> waitForSent(const std::function<bool(const SentMessage&)>& predicate,
                                           std::chrono::milliseconds timeout, std::size_t from = 0) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable sentChanged_;
    std::vector<SentMessage> sent_;
    std::vector<LogLine> logs_;
    AnswerRules rules_;
    AnswerLedger ledger_;
    // Answers not yet released; those the library never releases are freed with the recorder, after
    // the ledger has counted them.
    std::unordered_map<const void*, std::unique_ptr<char16_t[]>> outstanding_;
    Observers observers_;
};

}  // namespace glyphdeck::host
