/*
 * Runs the command line in-process through runHostCli, with string streams in place of the
 * standard ones, and checks exit codes and printed text. Scenario files are written to a temporary
 * directory that lasts for one test. None of the cases gets as far as playing a scenario: they end
 * at the arguments, the scenario file or the loading of the library.
 */
#include "glyphdeck-host/host_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyphdeck::host {
namespace {

class HostCli : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share files.
        directory_ =
            std::filesystem::temp_directory_path() /
            ("glyphdeck-host-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (directory_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path) << text;
        return path;
    }

    // The default library path does not exist, so a test that should stop before loading cannot
    // load a real library by accident.
    int run(const std::vector<std::string>& arguments,
            const std::string& library = "/nonexistent/libglyphdeck.so") {
        return runHostCli(arguments, library, out, err);
    }

    std::filesystem::path directory_;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HostCli, BadCommandLinesExitTwoWithUsage) {
    // In turn: no scenario, an unknown option, an option without its value, and two scenarios.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"--verbose", "a.xml"}, {"--library"}, {"a.xml", "b.xml"}}) {
        // The stream gathers output over all runs of a test; without the reset, usage text from an
        // earlier run would satisfy the check.
        err.str("");
        EXPECT_EQ(run(arguments), kExitUnusable);
        EXPECT_NE(err.str().find("usage: glyphdeck-host"), std::string::npos) << err.str();
    }
}

TEST_F(HostCli, HelpPrintsUsageWithDefaultLibraryAndExitsZero) {
    // --help wins over the rest of the line: nothing is read or loaded.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"--check", "--help", "missing.xml"}}) {
        out.str("");
        EXPECT_EQ(run(arguments, "/opt/lib/libglyphdeck.so"), 0);
        EXPECT_TRUE(out.str().starts_with("usage: glyphdeck-host [--library PATH] [--check] SCENARIO.xml\n"))
            << out.str();
        EXPECT_NE(out.str().find("(default /opt/lib/libglyphdeck.so)"), std::string::npos) << out.str();
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(HostCli, MalformedScenarioExitsTwoNamingFileAndLine) {
    // The faulty element stands on the second line of the file, which is where the ":2:" in the
    // expected error comes from.
    const std::string path = write("broken.xml", "<scenario>\n  <route payload='x'/>\n</scenario>\n");
    EXPECT_EQ(run({"--check", path}), kExitUnusable);
    EXPECT_EQ(err.str(), "glyphdeck-host: error: " + path + ":2: <route> needs the attribute messageName\n");
}

TEST_F(HostCli, LibraryThatCannotLoadExitsTwoNamingIt) {
    const std::string scenario = write("ok.xml", "<scenario><finalize/></scenario>");
    const std::string notALibrary = write("libnot.so", "plain text");
    // Covers a path that does not exist and a file that exists but is no library.
    for (const std::string& library : {std::string("/nonexistent/libglyphdeck.so"), notALibrary}) {
        err.str("");
        EXPECT_EQ(run({"--library", library, scenario}), kExitUnusable);
        // Only the scenario, "cannot" and the library path are checked, which leaves the rest of
        // the message free to differ between the two cases.
        EXPECT_NE(err.str().find(scenario + ": cannot "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("library " + library), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace glyphdeck::host
