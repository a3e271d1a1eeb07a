// What a font list intake leaves in the host's process, measured through the exports: the resident
// size (VmRSS of /proc/self/status) and the heap's in-use bytes (mallinfo2: chunks in use, mapped ones
// included) before the first list and after the last, beside the model's own size, which is what
// "SigningOut" gives back to the heap. Each measurement runs in a process of its own (this program
// started again with kMemoryScenarioOption), so that nothing the benchmarks before it allocated and
// freed, and no earlier list, is in its heap. The host's own memory stays as it is meanwhile: its log
// buffer is grown before the first measurement to hold the longest line, and the pages its heap held
// free are given back to the system before it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "font_lists.h"

extern char** environ;

namespace glyphdeck::bench {
namespace {

struct MemorySample {
    double resident = 0;
    double inUse = 0;
};

MemorySample sampleMemory() {
    MemorySample sample;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            sample.resident = std::strtod(line.c_str() + 6, nullptr) * 1024;
    }
    const struct mallinfo2 heap = mallinfo2();
    sample.inUse = static_cast<double>(heap.uordblks + heap.hblkhd);
    return sample;
}

long minorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct MemoryScenario {
    int fonts;
    Markup markup;
    int lists;

    std::string name() const {
        return std::to_string(fonts) + "_in_families_of_10/" +
               (markup == Markup::Plain ? "plain" : "parsed") + "/" + std::to_string(lists) +
               (lists == 1 ? "_list" : "_lists");
    }
    std::string spec() const {
        return std::to_string(fonts) + " " + std::to_string(static_cast<int>(markup)) + " " +
               std::to_string(lists);
    }
};

// What one scenario measured, as the child writes it and the parent reads it.
struct MemoryFigures {
    MemorySample before;
    MemorySample after;
    MemorySample signedOut;
    double intakeSeconds = 0;
    // The page faults of the intakes: what fresh buffers cost.
    double faults = 0;
};

std::ostream& operator<<(std::ostream& out, const MemoryFigures& f) {
    return out << f.before.resident << ' ' << f.before.inUse << ' ' << f.after.resident << ' '
               << f.after.inUse << ' ' << f.signedOut.resident << ' ' << f.signedOut.inUse << ' '
               << f.intakeSeconds << ' ' << f.faults;
}

std::istream& operator>>(std::istream& in, MemoryFigures& f) {
    return in >> f.before.resident >> f.before.inUse >> f.after.resident >> f.after.inUse >>
           f.signedOut.resident >> f.signedOut.inUse >> f.intakeSeconds >> f.faults;
}

// Runs the scenario in a child process and reads what it measured; false when the child failed.
bool measureInChild(const MemoryScenario& scenario, MemoryFigures& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string option = std::string(kMemoryScenarioOption) + scenario.spec();
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, option.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char chunk[256];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream in(output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && static_cast<bool>(in >> figures);
}

void memory(benchmark::State& state, MemoryScenario scenario) {
    for (auto _ : state) {
        MemoryFigures f;
        if (!measureInChild(scenario, f)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(f.intakeSeconds / scenario.lists);
        const double model = f.after.inUse - f.signedOut.inUse;
        state.counters["model"] =
            benchmark::Counter(model, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        state.counters["in_use_growth"] = benchmark::Counter(
            f.after.inUse - f.before.inUse, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        state.counters["resident_growth"] = benchmark::Counter(
            f.after.resident - f.before.resident, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        state.counters["faults_per_list"] = f.faults / scenario.lists;
    }
}

}  // namespace

int runMemoryScenario(std::string_view spec) {
    MemoryScenario scenario{};
    int markup = 0;
    std::istringstream in{std::string(spec)};
    if (!(in >> scenario.fonts >> markup >> scenario.lists))
        return 2;
    scenario.markup = static_cast<Markup>(markup);
    std::vector<std::unique_ptr<host::WireMessage>> records;
    size_t longest = 0;
    for (int round = 0; round < (scenario.lists > 1 ? 2 : 1); ++round) {
        const std::u16string payload =
            fontList(scenario.fonts, Families::OfTen, round, false, scenario.markup);
        longest = std::max(longest, payload.size());
        records.push_back(std::make_unique<host::WireMessage>(fontsInfoResponse(payload)));
    }
    Panel panel;
    // The longest line logs the list, with room for the rest of the line.
    growHostLogBuffer(longest + 4096);
    // What the host freed so far goes back to the system now, so that the library's giving back after
    // the intake gives back only what the intake freed.
    malloc_trim(0);
    MemoryFigures figures;
    figures.before = sampleMemory();
    const long faultsBefore = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int list = 0; list < scenario.lists; ++list)
        panel.route(*records[static_cast<size_t>(list) % records.size()]);
    figures.intakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.faults = static_cast<double>(minorFaults() - faultsBefore);
    figures.after = sampleMemory();
    panel.signOut();
    figures.signedOut = sampleMemory();
    std::ostringstream out;
    out.precision(17);
    out << figures << '\n';
    std::fputs(out.str().c_str(), stdout);
    return 0;
}

namespace {

const bool registered = [] {
    for (const int fonts : {10000, 50000}) {
        for (const Markup markup : {Markup::Plain, Markup::WithAttribute}) {
            for (const int lists : {1, 10}) {
                const MemoryScenario scenario{fonts, markup, lists};
                const std::string name = "memory/" + scenario.name();
                benchmark::RegisterBenchmark(name.c_str(), memory, scenario)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
                addMemoryRow({scenario.name(), name, 1.5});
            }
        }
    }
    return true;
}();

}  // namespace
}  // namespace glyphdeck::bench
