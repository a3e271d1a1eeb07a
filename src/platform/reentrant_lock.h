// The re-entrant lock the panel's state is kept under (a critical section on the original platform).
// The same thread may take it again while holding it; every take is matched by one release.
#pragma once

#include <mutex>

#include "platform/thread_annotations.h"

namespace glyphdeck::platform {

class GD_CAPABILITY("mutex") ReentrantLock {
  public:
    void lock() GD_ACQUIRE() { mutex_.lock(); }
    void unlock() GD_RELEASE() { mutex_.unlock(); }
    // Lets "!lock" name the negative capability in GD_EXCLUDES.
    const ReentrantLock& operator!() const { return *this; }

  private:
    std::recursive_mutex mutex_;
};

// Holds the lock for the scope it lives in.
class GD_SCOPED_CAPABILITY ScopedLock {
  public:
    explicit ScopedLock(ReentrantLock& lock) GD_ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
    ~ScopedLock() GD_RELEASE() { lock_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    ReentrantLock& lock_;
};

}  // namespace glyphdeck::platform
