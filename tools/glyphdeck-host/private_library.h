// The panel library loaded from a private copy of its file, so that every load starts from a fresh
// library state even when one process loads the same file many times. Unloading runs the library's
// own unload. Used on one thread; the exports it resolves may be called from any.
#pragma once

#include <stdexcept>
#include <string>

#include "glyphdeck/host_abi.h"

namespace glyphdeck::host {

// A library that cannot be copied, loaded or resolved; the message names the file and the cause.
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct LibraryExports {
    decltype(&::initialize) initialize = nullptr;
    decltype(&::processMessage) processMessage = nullptr;
    decltype(&::finalize) finalize = nullptr;
};

class PrivateLibrary {
  public:
    // Throws HostError when the file cannot be read, loaded, or lacks one of the three exports.
    explicit PrivateLibrary(const std::string& path);
    ~PrivateLibrary() { unload(); }
    PrivateLibrary(const PrivateLibrary&) = delete;
    PrivateLibrary& operator=(const PrivateLibrary&) = delete;

    // REQUIRES: loaded().
    const LibraryExports& exports() const { return exports_; }
    bool loaded() const { return handle_ != nullptr; }
    // Closes the library and deletes the copy; a second call does nothing.
    void unload();

  private:
    void* handle_ = nullptr;
    std::string copyPath_;
    LibraryExports exports_;
};

}  // namespace glyphdeck::host
