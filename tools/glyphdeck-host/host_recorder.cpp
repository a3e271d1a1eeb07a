#include "glyphdeck-host/host_recorder.h"

#include <algorithm>

namespace glyphdeck::host {

const char16_t* HostRecorder::onSend(SentMessage message) {
    const char16_t* answer = nullptr;
    std::function<void(const SentMessage&)> observer;
    {
        std::lock_guard lock(mutex_);
        message.answer = rules_.answerFor(message);
        if (message.answer) {
            auto text = std::make_unique<char16_t[]>(message.answer->size() + 1);
            std::copy(message.answer->begin(), message.answer->end(), text.get());
            answer = text.get();
            outstanding_.emplace(answer, std::move(text));
            ++ledger_.handedOut;
        }
        sent_.push_back(message);
        observer = observers_.sent;
    }
    sentChanged_.notify_all();
    if (observer)
        observer(message);
    return answer;
}

bool HostRecorder::release(const void* text) {
    std::lock_guard lock(mutex_);
    if (outstanding_.erase(text) == 0) {
        ++ledger_.badReleases;
        return false;
    }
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

std::vector<SentMessage> HostRecorder::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<LogLine> HostRecorder::logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

void HostRecorder::clearRecords() {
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
    std::optional<std::size_t> found;
    std::size_t next = from;
    const auto seen = [&] {
        for (; next < sent_.size() && !found; ++next) {
            if (predicate(sent_[next]))
                found = next;
        }
        return found.has_value();
    };
    sentChanged_.wait_for(lock, timeout, seen);
    return found;
}

}  // namespace glyphdeck::host
