// glyphdeck-host: plays a scenario file against the panel library and prints what happens.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "glyphdeck-host/host_cli.h"

namespace {

// A relative default names the library from this executable's directory, so an installed tree works
// wherever it lies.
std::string defaultLibrary() {
    const std::filesystem::path library = GLYPHDECK_DEFAULT_LIBRARY;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (library.is_absolute() || error)
        return library.string();
    return (self.parent_path() / library).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return glyphdeck::host::runHostCli(arguments, defaultLibrary(), std::cout, std::cerr);
}
