// Reads a scenario file (UTF-8 XML) into a Scenario. Everything a scenario may hold is checked here,
// before any library is loaded, so that a mistake in the file never shows up halfway through a run.
// Pure functions; no thread rule.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "glyphdeck-host/scenario.h"

namespace glyphdeck::host {

// A scenario that cannot be read: "FILE:LINE: problem", or "FILE: problem" when no line is known.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws ScenarioError.
Scenario readScenarioFile(const std::string& path);
// The same for a text already in memory; `file` only names it in errors.
Scenario parseScenario(std::string_view text, const std::string& file);

}  // namespace glyphdeck::host
