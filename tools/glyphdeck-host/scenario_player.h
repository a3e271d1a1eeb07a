// Plays a scenario against a fresh fake host: sets the worker timing, loads the library, runs the
// steps in order while writing the transcript, unloads, and reports every check. Call from one
// thread; the transcript is also written from the library's worker.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "glyphdeck-host/scenario.h"

namespace glyphdeck::host {

struct CheckFailure {
    std::size_t step = 0;  // 0 for the checks made after the library was unloaded
    int line = 0;
    std::string expected{};
    std::string found{};  // the closest record, or what happened instead
};

struct PlayResult {
    std::size_t passed = 0;
    std::vector<CheckFailure> failures{};
};

// Throws HostError when the library cannot be loaded (before any step runs).
PlayResult playScenario(const Scenario& scenario, const std::string& libraryPath, std::ostream& out);

}  // namespace glyphdeck::host
