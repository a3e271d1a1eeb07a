#include "runtime/log.h"

namespace glyphdeck::logging {
namespace {

thread_local DeferredLines* deferringLines = nullptr;

}  // namespace

DeferredLines::DeferredLines() {
    if (deferringLines == nullptr) {
        deferringLines = this;
        active_ = true;
    }
}

DeferredLines* DeferredLines::current() {
    return deferringLines;
}

void DeferredLines::release() {
    if (!active_)
        return;
    active_ = false;
    deferringLines = nullptr;
    // The log function is asked for again before each line: once it is gone (the host withdrew it,
    // or this thread's host calls ended) the rest is dropped, as later lines would be.
    for (const Line& line : lines_) {
        HostLogFn log = hostLog();
        if (log == nullptr)
            break;
        line.replay(log, line, texts_.c_str());
    }
    lines_.clear();
    texts_.clear();
}

uint32_t DeferredLines::store(std::u16string_view text) {
    const auto offset = static_cast<uint32_t>(texts_.size());
    texts_ += text;
    texts_ += u'\0';
    return offset;
}

}  // namespace glyphdeck::logging
