/*
 * Copies the library to a uniquely named temporary file, loads that copy and looks up its three
 * exports. The distinct file is what makes the loader treat each load as a new library instead of
 * returning one already open. The copy stays on disk while the library is loaded, and unload
 * removes it; a load that fails removes it before throwing.
 */
#include "glyphdeck-host/private_library.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace glyphdeck::host {
namespace {

std::string copyToTemporaryFile(const std::string& path) {
    std::ifstream source(path, std::ios::binary);
    if (!source)
        throw HostError("cannot read library " + path + ": " + std::strerror(errno));
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());

    std::string copy = (std::filesystem::temp_directory_path() / "glyphdeck-host-XXXXXX.so").string();
    // Replaces the X's in place with a unique name; 3 is the length of the ".so" suffix to leave
    // alone.
    const int fd = mkstemps(copy.data(), 3);
    if (fd < 0)
        throw HostError("cannot copy library " + path + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the bytes: if 4 of 10 go out, the next starts at offset 4.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved first, since close and unlink may change errno.
            const std::string cause = std::strerror(errno);
            ::close(fd);
            ::unlink(copy.c_str());
            throw HostError("cannot copy library " + path + " to " + copy + ": " + cause);
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return copy;
}

template <typename Function>
void resolve(void* handle, const char* name, Function& function, std::string& missing) {
    // A missing name is collected rather than thrown, so one error can list them all, as in
    // "initialize, finalize".
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr)
        missing += missing.empty() ? name : std::string(", ") + name;
}

}  // namespace

PrivateLibrary::PrivateLibrary(const std::string& path) : copyPath_(copyToTemporaryFile(path)) {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the copy's symbols from serving libraries loaded later.
    handle_ = dlopen(copyPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror names the private copy; the person reading the error knows the original.
        const char* error = dlerror();
        std::string cause = error != nullptr ? error : "unknown error";
        if (cause.starts_with(copyPath_ + ": "))
            cause.erase(0, copyPath_.size() + 2);
        ::unlink(copyPath_.c_str());
        throw HostError("cannot load library " + path + ": " + cause);
    }
    std::string missing;
    resolve(handle_, "initialize", exports_.initialize, missing);
    resolve(handle_, "processMessage", exports_.processMessage, missing);
    resolve(handle_, "finalize", exports_.finalize, missing);
    if (!missing.empty()) {
        // The destructor does not run when the constructor throws, so the handle and the copy are
        // given up here.
        unload();
        throw HostError("library " + path + " does not export " + missing);
    }
}

void PrivateLibrary::unload() {
    if (handle_ == nullptr)
        return;
    dlclose(handle_);
    handle_ = nullptr;
    // The pointers lead into unmapped code once the library is closed, so they go back to null.
    exports_ = {};
    ::unlink(copyPath_.c_str());
}

}  // namespace glyphdeck::host
