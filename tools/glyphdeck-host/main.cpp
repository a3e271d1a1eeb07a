// glyphdeck-host: plays a scenario file against the panel library and prints what happens.
#include <iostream>
#include <string>
#include <vector>

#include "glyphdeck-host/host_cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return glyphdeck::host::runHostCli(arguments, GLYPHDECK_DEFAULT_LIBRARY, std::cout, std::cerr);
}
