// What the benchmark files register with the run beside their benchmarks: ratios between benchmarks
// of one run and rows of memory figures, printed after it (on a shared machine the ratio of two
// measurements taken side by side says more than either time alone), and what must be released
// before the program ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace glyphdeck::bench {

struct Ratio {
    std::string label;
    // Benchmark names as registered; the times compared are real times per iteration, each divided by
    // its units (fonts, for a per-font comparison; 1 for a plain one).
    std::string numerator;
    std::string denominator;
    double numeratorUnits = 1;
    double denominatorUnits = 1;
    // The ratio the benchmark aims to stay within; 0 when it only informs.
    double target = 0;
};

// A benchmark whose counters "model", "in_use_growth" and "resident_growth" are bytes: the row shows
// them and the two growths per byte of the model, the resident one against its target.
struct MemoryRow {
    std::string label;
    std::string benchmark;
    double target = 0;
};

void addRatio(Ratio ratio);
void addMemoryRow(MemoryRow row);
// Runs after the last benchmark, before static destruction (loaded libraries must be shut down while
// they are still whole).
void whenDone(std::function<void()> release);

// Given as the program's first argument with a scenario after it, the program only measures that
// scenario's memory and writes the figures (font_memory_bench.cpp starts it so, in a fresh process).
inline constexpr std::string_view kMemoryScenarioOption = "--memory_scenario=";
// Returns the program's exit code.
int runMemoryScenario(std::string_view scenario);

}  // namespace glyphdeck::bench
