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
    // The host may have withdrawn its log function meanwhile: the lines are then dropped, as later
    // ones would be.
    if (HostLogFn log = hostLog()) {
        for (const Line& line : lines_)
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
