#include "panel/host_redirection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "recording_host.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::printable;

// A client loaded from a configuration file with the given links, as start-up loads it.
std::unique_ptr<LocalConfigClient> clientWith(const std::string& links) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("glyphdeck-redirect-" + std::to_string(getpid()) + "-" + test->name());
    std::ofstream(file, std::ios::binary) << "<Z4Config><redirections><hostRedirections>" << links
                                          << "</hostRedirections></redirections></Z4Config>";
    testing::RecordingHost host;
    host.answer(u"Z4Prefs_CoreExt", u"GetLocalConfigXmlPath",
                u"<z4prefs><output>" + toUtf16(file.string()) + u"</output></z4prefs>");
    testing::TestManager manager;
    manager.start(host, testing::kArgs);
    std::unique_ptr<LocalConfigClient> client;
    initLocalConfig(manager, client);
    std::filesystem::remove(file);
    return client;
}

std::string link(const std::string& from, const std::string& to) {
    return "<link><from>" + from + "</from><to>" + to + "</to></link>";
}

TEST(HostRedirection, TheFirstRuleThatMatchesRewrites) {
    struct Case {
        std::string links;
        const char16_t* url;
        const char16_t* expected;
    };
    const Case cases[] = {
        // The whole address before any "?", the query kept.
        {link("https://k.example/", "https://stage.example/fonts/"), u"https://k.example/",
         u"https://stage.example/fonts/"},
        {link("https://k.example/d", "https://s.example/e"), u"https://k.example/d?locale=en_US",
         u"https://s.example/e?locale=en_US"},
        // Scheme and host, the rest kept.
        {link("https://k.example", "http://localhost:8080"), u"https://k.example/a/",
         u"http://localhost:8080/a/"},
        {link("https://k.example:8443", "https://m.example"), u"https://k.example:8443/",
         u"https://m.example/"},
        // The host alone, every occurrence.
        {link("k.example", "m.example"), u"https://k.example/i?url=https://k.example/x",
         u"https://m.example/i?url=https://m.example/x"},
        // Whole address before scheme and host, scheme and host before the host alone.
        {link("k.example", "host") + link("https://k.example", "https://scheme") +
             link("https://k.example/", "https://whole/"),
         u"https://k.example/", u"https://whole/"},
        {link("k.example", "host") + link("https://k.example", "https://scheme"), u"https://k.example/",
         u"https://scheme/"},
        // Keys compare exactly.
        {link("K.EXAMPLE", "m.example"), u"https://k.example/", u"https://k.example/"},
        {link("other.example", "m.example"), u"https://k.example/", u"https://k.example/"},
        {link("k.example", "m.example"), u"", u""},
    };
    for (const Case& c : cases) {
        const auto client = clientWith(c.links);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(applyHostRedirection(client.get(), c.url), c.expected)
            << c.links << " " << printable(c.url);
    }
}

TEST(HostRedirection, WithoutAClientNothingChanges) {
    EXPECT_EQ(applyHostRedirection(nullptr, u"https://k.example/"), u"https://k.example/");
}

}  // namespace
}  // namespace glyphdeck
