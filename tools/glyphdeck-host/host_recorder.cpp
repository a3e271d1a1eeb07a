/*
 * Keeps the records, answer rules and answer ledger behind one mutex and wakes waiters when a
 * record arrives. A sent message gets its answer from the rules and is stored under a single lock;
 * waiters are then notified and the observer runs with the lock released. Heap answers stay owned
 * here until release finds them by address, while kept answers live as long as the recorder.
 */
#include "glyphdeck-host/host_recorder.h"

#include <algorithm>

namespace glyphdeck::host {
namespace {

// REQUIRES: lock holds the mutex that guards records and that changed is notified with.
template <typename Record>
std::optional<std::size_t> waitForRecord(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                         const std::vector<Record>& records,
                                         const std::function<bool(const Record&)>& predicate,
                                         std::chrono::milliseconds timeout, std::size_t from) {
    std::optional<std::size_t> found;
    std::size_t next = from;
    // `next` outlives each wake-up, so a record is tested once: with from = 2 and three records
    // stored, index 2 is tested now and the next wake-up starts at 3. A `from` past the end simply
    // waits for the records to grow.
    const auto seen = [&] {
        for (; next < records.size() && !found; ++next) {
            if (predicate(records[next]))
                found = next;
        }
        return found.has_value();
    };
    // The condition is checked before sleeping and again at the timeout, so a record already
    // stored is found even with a zero timeout.
    changed.wait_for(lock, timeout, seen);
    return found;
}

}  // namespace

HandedAnswer HostRecorder::onSend(SentMessage message) {
    HandedAnswer answer;
    std::function<void(const SentMessage&)> observer;
    {
        std::lock_guard lock(mutex_);
        // Set before the message is stored, so a waiter never sees a record whose answer is still
        // undecided.
        message.answer = rules_.answerFor(message);
        if (message.answer)
            answer = handOut(*message.answer);
        // Copied rather than moved, because the observer gets `message` after the lock is gone,
        // when a reference into sent_ could be invalidated by another thread's send.
        sent_.push_back(message);
        // A copy lets setObservers replace the observer while this one runs; calling it unlocked
        // lets it use the recorder.
        observer = observers_.sent;
    }
    recordsChanged_.notify_all();
    if (observer)
        observer(message);
    return answer;
}

HandedAnswer HostRecorder::handOut(const std::u16string& answer) {
    // Inserting an equal text returns the element already there, so equal answers share one
    // pointer.
    if (storage_ == AnswerStorage::kept)
        return {keptAnswers_.insert(answer).first->c_str(), false};
    // The array starts zeroed and the extra unit stays as the terminator: "ok" takes three units.
    auto text = std::make_unique<char16_t[]>(answer.size() + 1);
    std::copy(answer.begin(), answer.end(), text.get());
    const char16_t* handed = text.get();
    outstanding_.emplace(handed, std::move(text));
    ++ledger_.handedOut;
    return {handed, true};
}

bool HostRecorder::release(const void* text) {
    std::lock_guard lock(mutex_);
    // Looks up the address alone, so a foreign, null or already freed pointer is never read.
    const auto answer = outstanding_.find(text);
    if (answer == outstanding_.end()) {
        ++ledger_.badReleases;
        return false;
    }
    for (char16_t* at = answer->second.get(); *at != u'\0'; ++at)
        *at = u'#';
    outstanding_.erase(answer);
    ++ledger_.released;
    return true;
}

void HostRecorder::onLog(LogLine line) {
    std::function<void(const LogLine&)> observer;
    {
        std::lock_guard lock(mutex_);
        logs_.push_back(line);
        observer = observers_.logged;
    }
    recordsChanged_.notify_all();
    if (observer)
        observer(line);
}

void HostRecorder::addRule(AnswerRule rule) {
    std::lock_guard lock(mutex_);
    rules_.add(std::move(rule));
}

void HostRecorder::setObservers(Observers observers) {
    std::lock_guard lock(mutex_);
    observers_ = std::move(observers);
}

// Answers already handed out keep their terms: release looks in outstanding_, not at this setting.
void HostRecorder::setAnswerStorage(AnswerStorage storage) {
    std::lock_guard lock(mutex_);
    storage_ = storage;
}

std::vector<SentMessage> HostRecorder::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<LogLine> HostRecorder::logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

void HostRecorder::clearRecords() {
    // Indexes start again at 0 afterwards, so a `from` taken before the call no longer fits.
    std::lock_guard lock(mutex_);
    sent_.clear();
    logs_.clear();
}

AnswerLedger HostRecorder::ledger() const {
    std::lock_guard lock(mutex_);
    return ledger_;
}

std::optional<std::size_t> HostRecorder::waitForSent(const std::function<bool(const SentMessage&)>& predicate,
                                                     std::chrono::milliseconds timeout,
                                                     std::size_t from) const {
    std::unique_lock lock(mutex_);
    return waitForRecord(lock, recordsChanged_, sent_, predicate, timeout, from);
}

std::optional<std::size_t> HostRecorder::waitForLog(const std::function<bool(const LogLine&)>& predicate,
                                                    std::chrono::milliseconds timeout,
                                                    std::size_t from) const {
    std::unique_lock lock(mutex_);
    return waitForRecord(lock, recordsChanged_, logs_, predicate, timeout, from);
}

}  // namespace glyphdeck::host
