// Storage that one font list response leaves for the next. A large list needs buffers larger than
// the allocator keeps for reuse, so fresh ones would be faulted in page by page on every response;
// kept here, they are faulted in once. One response at a time holds the storage; another response
// at the same time works in fresh storage, and whichever finishes last leaves its own. The storage is
// as large as the largest list met so far and lives as long as the manager.
#pragma once

#include <string>

#include "platform/reentrant_lock.h"
#include "runtime/plain_xml_tree.h"

namespace glyphdeck {

struct IntakeBuffers {
    PlainXmlTree tree;
    std::u16string logText;
};

class IntakeStorage {
  public:
    // The kept buffers, or empty ones when another response holds them.
    IntakeBuffers take() GD_EXCLUDES(lock_) {
        platform::ScopedLock guard(lock_);
        return std::move(kept_);
    }

    // Leaves buffers for the next response; what they held is gone.
    void keep(IntakeBuffers buffers) GD_EXCLUDES(lock_) {
        buffers.tree.clear();
        buffers.logText.clear();
        platform::ScopedLock guard(lock_);
        kept_ = std::move(buffers);
    }

  private:
    platform::ReentrantLock lock_;
    IntakeBuffers kept_ GD_GUARDED_BY(lock_);
};

}  // namespace glyphdeck
