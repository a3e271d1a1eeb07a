#include "panel/host_redirection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recording_host.h"
#include "redirection_config.h"

namespace glyphdeck {
namespace {

using testing::printable;
using testing::redirectionLink;

// A client loaded from a configuration file with the given links, as start-up loads it.
std::unique_ptr<LocalConfigClient> clientWith(const std::string& links) {
    const testing::RedirectionConfig config(links);
    testing::RecordingHost host;
    testing::TestManager manager;
    manager.start(host, testing::kArgs);
    return testing::loadLocalConfig(host, manager, testing::configPathAnswer(config.path));
}

TEST(HostRedirection, TheFirstRuleThatMatchesRewrites) {
    struct Case {
        std::string links;
        const char16_t* url;
        const char16_t* expected;
    };
    const Case cases[] = {
        // The whole address before any "?", the query kept.
        {redirectionLink("https://k.example/", "https://stage.example/fonts/"), u"https://k.example/",
         u"https://stage.example/fonts/"},
        {redirectionLink("https://k.example/d", "https://s.example/e"), u"https://k.example/d?locale=en_US",
         u"https://s.example/e?locale=en_US"},
        // Scheme and host, the rest kept.
        {redirectionLink("https://k.example", "http://localhost:8080"), u"https://k.example/a/",
         u"http://localhost:8080/a/"},
        {redirectionLink("https://k.example:8443", "https://m.example"), u"https://k.example:8443/",
         u"https://m.example/"},
        // The host alone, every occurrence.
        {redirectionLink("k.example", "m.example"), u"https://k.example/i?url=https://k.example/x",
         u"https://m.example/i?url=https://m.example/x"},
        // Whole address before scheme and host, scheme and host before the host alone.
        {redirectionLink("k.example", "host") + redirectionLink("https://k.example", "https://scheme") +
             redirectionLink("https://k.example/", "https://whole/"),
         u"https://k.example/", u"https://whole/"},
        {redirectionLink("k.example", "host") + redirectionLink("https://k.example", "https://scheme"),
         u"https://k.example/", u"https://scheme/"},
        // Keys compare exactly.
        {redirectionLink("K.EXAMPLE", "m.example"), u"https://k.example/", u"https://k.example/"},
        {redirectionLink("other.example", "m.example"), u"https://k.example/", u"https://k.example/"},
        {redirectionLink("k.example", "m.example"), u"", u""},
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
