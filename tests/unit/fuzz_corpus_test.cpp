// The fuzz target's committed seeds (fuzz/corpus, written by fuzz/make_corpus) name the message they
// route before a NUL byte. Every served message needs one, or its handler is fuzzed only by chance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/handler_maps.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

// The names the seeds route: each file's bytes before its first NUL.
std::set<std::string> seededNames() {
    std::set<std::string> names;
    for (const auto& seed : std::filesystem::directory_iterator(GLYPHDECK_FUZZ_CORPUS_DIR)) {
        std::ifstream in(seed.path(), std::ios::binary);
        std::string name;
        // A seed without a NUL picks its message by its first byte: it names none.
        if (std::getline(in, name, '\0') && !in.eof())
            names.insert(name);
    }
    return names;
}

TEST(FuzzCorpus, HoldsASeedForEveryServedMessage) {
    testing::HandlerMapsGuard handlers;
    SerifonMessageManager manager;
    manager.registerHandlers();
    const std::set<std::string> seeded = seededNames();
    for (const std::u16string& name : servedMessageNames()) {
        // The fuzz target never routes it: it would stop the worker for every later input.
        if (name == u"ShuttingDown")
            continue;
        EXPECT_TRUE(seeded.contains(toUtf8(name)))
            << toUtf8(name) << " has no seed in " << GLYPHDECK_FUZZ_CORPUS_DIR << ": run fuzz/make_corpus";
    }
}

}  // namespace
}  // namespace glyphdeck
