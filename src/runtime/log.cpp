#include "runtime/log.h"

#include <algorithm>

#include "runtime/mapped_allocator.h"

namespace glyphdeck::logging {
namespace {

thread_local DeferredLines* deferringLines = nullptr;

// The first block is enough for the few lines most handlers write; each next one is twice the last,
// up to a huge page, so that a font list's lines take a few blocks, and those past kMappedFrom are
// mapped for the instance alone.
constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{2} << 20;

}  // namespace

DeferredLines::DeferredLines() {
    if (deferringLines == nullptr) {
        deferringLines = this;
        active_ = true;
    }
}

DeferredLines::~DeferredLines() {
    release();
    freeBlocks();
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
    for (const Line* line = first_; line != nullptr; line = line->next) {
        HostLogFn log = hostLog();
        if (log == nullptr)
            break;
        line->replay(log, *line);
    }
    freeBlocks();
}

uintptr_t DeferredLines::keep(std::u16string_view text, char16_t*& texts) {
    char16_t* const copy = texts;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    texts += text.size() + 1;
    return reinterpret_cast<uintptr_t>(copy);
}

void* DeferredLines::allocate(size_t bytes) {
    bytes = (bytes + alignof(Line) - 1) / alignof(Line) * alignof(Line);
    if (blocks_.empty() || blocks_.back().bytes - used_ < bytes) {
        const size_t next = blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().bytes, kLargestBlock);
        const size_t size = std::max(next, bytes);
        // Room first, so that a block is never allocated without a place to be freed from.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({MappedAllocator<unsigned char>().allocate(size), size});
        used_ = 0;
    }
    void* const storage = blocks_.back().storage + used_;
    used_ += bytes;
    return storage;
}

void DeferredLines::freeBlocks() {
    for (const Block& block : blocks_)
        MappedAllocator<unsigned char>().deallocate(block.storage, block.bytes);
    blocks_.clear();
    first_ = last_ = nullptr;
    used_ = 0;
}

}  // namespace glyphdeck::logging
