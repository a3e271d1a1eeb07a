/*
 * Turns a command line into one scenario run and an exit code. The arguments are parsed into a
 * CommandLine first; a problem found there or a request for help ends the run before any file is
 * opened. Otherwise the scenario is read, played against the chosen library with its transcript
 * going to `out`, and summed up after the transcript. Standard exceptions thrown on the way become
 * one line on `err` and the unusable exit code.
 */
#include "glyphdeck-host/host_cli.h"

#include <exception>

#include "glyphdeck-host/private_library.h"
#include "glyphdeck-host/scenario_player.h"
#include "glyphdeck-host/scenario_reader.h"

namespace glyphdeck::host {
namespace {

constexpr const char* kUsage = "usage: glyphdeck-host [--library PATH] [--check] SCENARIO.xml";

struct CommandLine {
    std::string library;
    std::string scenario;
    bool check = false;
    bool help = false;
};

// Returns the problem, or an empty text when the command line is sound.
std::string parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help") {
            // Returns at once, so arguments after --help go unread and a missing scenario is no
            // problem; a bad option before it is still reported.
            line.help = true;
            return "";
        } else if (argument == "--check") {
            line.check = true;
        } else if (argument == "--library") {
            // The increment consumes the value, so a path that starts with a dash is accepted
            // here. When the option is repeated, the last path wins.
            if (++i == arguments.size())
                return "--library needs a path";
            line.library = arguments[i];
        } else if (argument.starts_with("-")) {
            return "unknown option " + argument;
        } else if (!line.scenario.empty()) {
            return "one scenario file at a time";
        } else {
            line.scenario = argument;
        }
    }
    return line.scenario.empty() ? "no scenario file given" : "";
}

void writeSummary(const PlayResult& result, bool check, std::ostream& out) {
    // Passed checks are only counted while failures are kept in full: 5 passed and 2 failures
    // print as 7 checks.
    const std::size_t total = result.passed + result.failures.size();
    out << "== " << total << " checks: " << result.passed << " passed, " << result.failures.size()
        << " failed\n";
    for (const CheckFailure& failure : result.failures) {
        out << "FAILED ";
        // Step 0 marks a failure that belongs to no single step, and a line of 0 or less is left
        // out.
        if (failure.step == 0) {
            out << "after the last step";
        } else {
            out << "step " << failure.step;
            if (failure.line > 0)
                out << " (line " << failure.line << ")";
        }
        out << ": " << failure.expected << "\n    found: " << failure.found << '\n';
    }
    if (!result.failures.empty() && !check)
        out << "(run with --check to make failed checks fail the command)\n";
}

void writeHelp(const std::string& defaultLibrary, std::ostream& out) {
    out << kUsage << "\n"
        << "Plays the scenario against the panel library and prints the transcript.\n"
        << "  --library PATH  the library to load (default " << defaultLibrary << ")\n"
        << "  --check         exit 1 when a check fails\n"
        << "  --help          print this and exit\n";
}

}  // namespace

int runHostCli(const std::vector<std::string>& arguments, const std::string& defaultLibrary,
               std::ostream& out, std::ostream& err) {
    // Filled by position, so the order of CommandLine's fields matters; the default library stands
    // unless --library replaces it.
    CommandLine line{defaultLibrary, "", false, false};
    if (const std::string problem = parseCommandLine(arguments, line); !problem.empty()) {
        err << "glyphdeck-host: " << problem << '\n' << kUsage << '\n';
        return kExitUnusable;
    }
    if (line.help) {
        writeHelp(defaultLibrary, out);
        return 0;
    }
    try {
        const Scenario scenario = readScenarioFile(line.scenario);
        const PlayResult result = playScenario(scenario, line.library, out);
        writeSummary(result, line.check, out);
        // Without --check failed checks show only in the summary and the command still succeeds.
        return line.check && !result.failures.empty() ? kExitChecksFailed : 0;
    } catch (const ScenarioError& error) {
        err << "glyphdeck-host: error: " << error.what() << '\n';
    } catch (const HostError& error) {
        err << "glyphdeck-host: error: " << line.scenario << ": " << error.what() << '\n';
    } catch (const std::exception& error) {
        err << "glyphdeck-host: error: " << line.scenario << ": " << error.what() << '\n';
    }
    return kExitUnusable;
}

}  // namespace glyphdeck::host
