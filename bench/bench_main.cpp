// Runs the benchmarks as usual, then prints the ratios and the memory rows the benchmarks registered,
// computed from the runs of this one invocation: medians over the repetitions, with the lowest and the
// highest value of the repetitions beside them when there were several.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.h"

namespace glyphdeck::bench {
namespace {

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

std::vector<MemoryRow>& memoryRows() {
    static std::vector<MemoryRow> all;
    return all;
}

std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> all;
    return all;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of values, and their range when there are several.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
    size_t count = 0;

    explicit Spread(const std::vector<double>& values) : count(values.size()) {
        if (values.empty())
            return;
        median = bench::median(values);
        lowest = *std::min_element(values.begin(), values.end());
        highest = *std::max_element(values.begin(), values.end());
    }

    std::string range() const {
        if (count < 2)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f-%.2f", lowest, highest);
        return text;
    }
};

void printRatioLine(const std::string& label, const Spread& value, double target) {
    if (target > 0)
        std::printf("%-62s %8.2f %11s %7.2f%s\n", label.c_str(), value.median, value.range().c_str(), target,
                    value.median > target ? "  MISSED" : "");
    else
        std::printf("%-62s %8.2f %11s %7s\n", label.c_str(), value.median, value.range().c_str(), "-");
}

// The console's report, and each benchmark's times and counters kept, one per repetition.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // As registered, without the run's settings (iterations, manual time).
            const std::string& name = run.run_name.function_name;
            times_[name].push_back(run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters)
                counters_[name][counter].push_back(value.value);
        }
    }

    void printRatios() const {
        bool headed = false;
        for (const Ratio& ratio : ratios()) {
            const auto numerator = times_.find(ratio.numerator);
            const auto denominator = times_.find(ratio.denominator);
            if (numerator == times_.end() || denominator == times_.end())
                continue;
            if (!headed) {
                std::printf("\n%-62s %8s %11s %7s\n", "ratio", "measured", "spread", "target");
                headed = true;
            }
            // Repetitions are paired in their order for the spread.
            std::vector<double> paired;
            const size_t count = std::min(numerator->second.size(), denominator->second.size());
            for (size_t i = 0; i < count; ++i)
                paired.push_back(perUnit(numerator->second[i], ratio.numeratorUnits) /
                                 perUnit(denominator->second[i], ratio.denominatorUnits));
            Spread value(paired);
            value.median = perUnit(median(numerator->second), ratio.numeratorUnits) /
                           perUnit(median(denominator->second), ratio.denominatorUnits);
            printRatioLine(ratio.label, value, ratio.target);
        }
    }

    void printMemory() const {
        bool headed = false;
        for (const MemoryRow& row : memoryRows()) {
            const auto found = counters_.find(row.benchmark);
            if (found == counters_.end())
                continue;
            if (!headed) {
                std::printf("\n%-40s %7s %8s %10s %7s %9s %11s %7s %8s\n", "memory after intake (MiB)",
                            "model", "in use+", "resident+", "in use/", "resident/", "spread", "target",
                            "faults");
                std::printf("%-40s %7s %8s %10s %7s %9s %11s %7s %8s\n", "", "", "", "", "model", "model", "",
                            "", "per list");
                headed = true;
            }
            const auto& values = found->second;
            const std::vector<double> model = valuesOf(values, "model");
            const std::vector<double> inUse = valuesOf(values, "in_use_growth");
            const std::vector<double> resident = valuesOf(values, "resident_growth");
            const std::vector<double> faults = valuesOf(values, "faults_per_list");
            std::vector<double> inUsePerModel;
            std::vector<double> residentPerModel;
            for (size_t i = 0; i < model.size() && i < inUse.size() && i < resident.size(); ++i) {
                inUsePerModel.push_back(inUse[i] / model[i]);
                residentPerModel.push_back(resident[i] / model[i]);
            }
            if (residentPerModel.empty())
                continue;
            constexpr double kMiB = 1024.0 * 1024.0;
            const Spread residentRatio(residentPerModel);
            std::printf("%-40s %7.1f %8.1f %10.1f %7.2f %9.2f %11s %7.2f %8.0f%s\n", row.label.c_str(),
                        median(model) / kMiB, median(inUse) / kMiB, median(resident) / kMiB,
                        median(inUsePerModel), residentRatio.median, residentRatio.range().c_str(),
                        row.target, faults.empty() ? 0.0 : median(faults),
                        residentRatio.median > row.target ? "  MISSED" : "");
        }
    }

  private:
    static double perUnit(double time, double units) { return time / units; }

    static std::vector<double> valuesOf(const std::map<std::string, std::vector<double>>& counters,
                                        const std::string& name) {
        const auto found = counters.find(name);
        return found == counters.end() ? std::vector<double>{} : found->second;
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
};

}  // namespace

void addRatio(Ratio ratio) {
    ratios().push_back(std::move(ratio));
}

void addMemoryRow(MemoryRow row) {
    memoryRows().push_back(std::move(row));
}

void whenDone(std::function<void()> release) {
    releases().push_back(std::move(release));
}

}  // namespace glyphdeck::bench

int main(int argc, char** argv) {
    using glyphdeck::bench::kMemoryScenarioOption;
    if (argc > 1 && std::string_view(argv[1]).starts_with(kMemoryScenarioOption))
        return glyphdeck::bench::runMemoryScenario(
            std::string_view(argv[1]).substr(kMemoryScenarioOption.size()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    glyphdeck::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    reporter.printMemory();
    for (const auto& release : glyphdeck::bench::releases())
        release();
    benchmark::Shutdown();
    return 0;
}
