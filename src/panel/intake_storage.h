// Storage that one font list response leaves for the next, no more than a small list needs, so that
// small lists are read into storage already faulted in. A large list's buffers are released once it
// is taken in, and what the heap then holds free is given back to the system: large lists come rarely
// (at sign-in, when sync is turned on, when the UI module starts), and the library lives in the host's
// process. One response at a time holds the storage; another response at the same time works in fresh
// storage, and whichever finishes last leaves its own.
#pragma once

#include <cstddef>

#include "platform/reentrant_lock.h"
#include "runtime/plain_xml_tree.h"

namespace glyphdeck {

// The most storage kept from one font list to the next.
inline constexpr size_t kKeptIntakeStorage = size_t{1} << 20;

class IntakeStorage {
  public:
    // The plain tree a list is read through (a parsed list's too, from its written-out text), in the
    // storage the last response left, or a fresh one when another response holds that.
    PlainXmlTree take() GD_EXCLUDES(lock_) {
        platform::ScopedLock guard(lock_);
        return std::move(kept_);
    }

    // Leaves the tree's storage for the next response, what it held gone, when it is within
    // kKeptIntakeStorage; larger storage is released. After a payload of payloadUnits larger than that
    // limit, the heap gives its free pages back to the system. REQUIRES: every other transient buffer
    // of the response (the parser's, the deferred log lines) released already.
    void keep(PlainXmlTree tree, size_t payloadUnits) GD_EXCLUDES(lock_);

  private:
    platform::ReentrantLock lock_;
    PlainXmlTree kept_ GD_GUARDED_BY(lock_);
};

}  // namespace glyphdeck
