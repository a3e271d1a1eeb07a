// Runs the benchmarks as usual, then prints the ratios the benchmarks registered, computed from the
// runs of this one invocation (medians when repetitions were asked for).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_run.h"

namespace glyphdeck::bench {
namespace {

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> all;
    return all;
}

// The console's report, and each benchmark's time kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0)
                times_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const {
        std::printf("\n%-58s %8s %8s\n", "ratio", "measured", "target");
        for (const Ratio& ratio : ratios()) {
            const double numerator = timeOf(ratio.numerator);
            const double denominator = timeOf(ratio.denominator);
            if (numerator <= 0 || denominator <= 0)
                continue;
            const double value = (numerator / ratio.numeratorUnits) / (denominator / ratio.denominatorUnits);
            if (ratio.target > 0)
                std::printf("%-58s %8.2f %8.2f%s\n", ratio.label.c_str(), value, ratio.target,
                            value > ratio.target ? "  MISSED" : "");
            else
                std::printf("%-58s %8.2f %8s\n", ratio.label.c_str(), value, "-");
        }
    }

  private:
    double timeOf(const std::string& name) const {
        const auto median = medians_.find(name);
        if (median != medians_.end())
            return median->second;
        const auto time = times_.find(name);
        return time == times_.end() ? 0 : time->second;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

}  // namespace

void addRatio(Ratio ratio) {
    ratios().push_back(std::move(ratio));
}

void whenDone(std::function<void()> release) {
    releases().push_back(std::move(release));
}

}  // namespace glyphdeck::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    glyphdeck::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    for (const auto& release : glyphdeck::bench::releases())
        release();
    benchmark::Shutdown();
    return 0;
}
