// The glyphdeck-host command: glyphdeck-host [--library PATH] [--check] SCENARIO.xml. Plays the
// scenario, writes the transcript to `out` and errors to `err`, and returns the exit code: 0, 1 when
// --check is given and a check failed, 2 for a bad command line, scenario or library. --help writes the
// usage to `out` and returns 0 without playing anything.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace glyphdeck::host {

inline constexpr int kExitChecksFailed = 1;
inline constexpr int kExitUnusable = 2;

// `arguments` excludes the program name.
int runHostCli(const std::vector<std::string>& arguments, const std::string& defaultLibrary,
               std::ostream& out, std::ostream& err);

}  // namespace glyphdeck::host
