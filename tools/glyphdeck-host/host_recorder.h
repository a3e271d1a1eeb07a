// The fake host's memory: every message the library sends (with the answer the rules gave) and every
// log line, the answer rules, and the ledger of answers handed out and released. Shared by
// glyphdeck-host, the end-to-end tests and the unit tests' stand-ins. Thread-safe: the library calls
// it from host threads and from its own worker at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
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

enum class AnswerStorage {
    // A fresh heap text for each answer, handed out with the release function and counted in the
    // ledger. A release scribbles over the text before freeing it, so that a reader who kept the
    // pointer instead of copying reads garbage (and the sanitizer build faults).
    heap,
    // One text for each distinct answer, kept while the recorder lives and handed out without a
    // release function, as a host hands out its static texts.
    kept,
};

// An answer on its way to the library: null when the rules answer null; needsRelease for a heap text.
struct HandedAnswer {
    const char16_t* text = nullptr;
    bool needsRelease = false;
};

class HostRecorder {
  public:
    // Called after each record is stored, outside the recorder's lock, on the library's thread.
    struct Observers {
        std::function<void(const SentMessage&)> sent{};
        std::function<void(const LogLine&)> logged{};
    };

    HostRecorder() = default;
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // Records the message and hands out the rules' answer as the storage setting says.
    HandedAnswer onSend(SentMessage message);
    // Scribbles over and frees an outstanding heap answer and returns true; anything else is counted
    // as a bad release, left alone, and gives false.
    bool release(const void* text);
    void onLog(LogLine line);

    void addRule(AnswerRule rule);
    void setObservers(Observers observers);
    // Heap until set; applies to the answers handed out after the call.
    void setAnswerStorage(AnswerStorage storage);

    std::vector<SentMessage> sent() const;
    std::vector<LogLine> logs() const;
    // Forgets the messages and log lines; rules and the ledger stay.
    void clearRecords();
    AnswerLedger ledger() const;

    // Blocks until a message at index `from` or later satisfies the predicate, or the timeout passes.
    // Returns that message's index in sent(). REQUIRES: the predicate does not call the recorder.
    std::optional<std::size_t> waitForSent(const std::function<bool(const SentMessage&)>& predicate,
                                           std::chrono::milliseconds timeout, std::size_t from = 0) const;
    // The same for the log lines, with the index in logs().
    std::optional<std::size_t> waitForLog(const std::function<bool(const LogLine&)>& predicate,
                                          std::chrono::milliseconds timeout, std::size_t from = 0) const;

  private:
    // REQUIRES: mutex_ held.
    HandedAnswer handOut(const std::u16string& answer);

    mutable std::mutex mutex_;
    mutable std::condition_variable recordsChanged_;
    std::vector<SentMessage> sent_;
    std::vector<LogLine> logs_;
    AnswerRules rules_;
    AnswerLedger ledger_;
    // Answers not yet released; those the library never releases are freed with the recorder, after
    // the ledger has counted them.
    std::unordered_map<const void*, std::unique_ptr<char16_t[]>> outstanding_;
    AnswerStorage storage_ = AnswerStorage::heap;
    // A set's elements never move, so the texts handed out stay where they are.
    std::set<std::u16string> keptAnswers_;
    Observers observers_;
};

}  // namespace glyphdeck::host
