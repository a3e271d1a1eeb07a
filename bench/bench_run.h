// What the benchmark files register with the run beside their benchmarks: ratios between benchmarks
// of one run, printed after it (on a shared machine the ratio of two measurements taken side by side
// says more than either time alone), and what must be released before the program ends.
#pragma once

#include <functional>
#include <string>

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

void addRatio(Ratio ratio);
// Runs after the last benchmark, before static destruction (loaded libraries must be shut down while
// they are still whole).
void whenDone(std::function<void()> release);

}  // namespace glyphdeck::bench
