#include "runtime/local_config_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "recording_host.h"
#include "redirection_config.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::kArgs;
using testing::kDeclaration;
using testing::RecordingHost;
using testing::TestManager;

// A manager against a recording host, and a directory of its own for configuration files.
class LocalConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory = testing::scratchPath("glyphdeck-config");
        std::filesystem::create_directories(directory);
        manager.start(host, kArgs);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Writes a configuration file and returns its path as the host would answer it.
    std::u16string writeFile(const std::string& name, const std::string& content) {
        const std::filesystem::path path = directory / name;
        std::ofstream(path, std::ios::binary) << content;
        return toUtf16(path.string());
    }

    // Answers the path request with answer, runs initLocalConfig and renders what it kept:
    // "no client" or "from=>to;" for each redirection in map order.
    std::u16string load(std::optional<std::u16string> answer) {
        const auto client = testing::loadLocalConfig(host, manager, std::move(answer));
        if (!client)
            return u"no client";
        std::u16string text;
        for (const auto& [from, to] : client->getHostRedirections())
            text += from + u"=>" + to + u";";
        return text;
    }

    std::u16string loadFile(const std::string& content) {
        return load(u"<z4prefs><output>" + writeFile("config.xml", content) + u"</output></z4prefs>");
    }

    std::filesystem::path directory;
    RecordingHost host;
    TestManager manager;
};

std::string links(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Z4Config>\n  <config><namespace "
           "id=\"x\"/></config>\n"
           "  <redirections><hostRedirections>" +
           body + "</hostRedirections></redirections>\n</Z4Config>\n";
}

TEST_F(LocalConfigTest, PathRequest) {
    load(std::nullopt);
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route(),
              u"v4 Applet Z4Prefs_CoreExt/1.0/ <- Glyphdeck_BL/1.0/inst-7 GetLocalConfigXmlPath f0100000");
    EXPECT_EQ(host.last().payload,
              kDeclaration + std::u16string(u"<z4prefs><appID>com.quorvel.qhxn.fonts</appID></z4prefs>"));
}

TEST_F(LocalConfigTest, RedirectionsFirstUsableLinkWins) {
    EXPECT_EQ(loadFile(links("<link><from>a.example</from><to>b.example</to></link>"
                             "<link><from>a.example</from><to>ignored.example</to></link>"
                             "<link><from>c.example</from><to></to></link>"
                             "<link><from>c.example</from><to>d.example</to></link>"
                             "<link><to>no-from.example</to></link>"
                             "<link><from></from><to>empty-from.example</to></link>"
                             "<link><from>https://e.example/</from><to>https://f.example/</to></link>")),
              u"a.example=>b.example;c.example=>d.example;https://e.example/=>https://f.example/;");
}

TEST_F(LocalConfigTest, LinksAreTakenInDocumentOrderAlsoWhenNested) {
    // The nested link comes before the outer link that follows it, so it is the first usable one.
    EXPECT_EQ(loadFile(links("<link><from>a.example</from><to></to><Z4Config><redirections><hostRedirections>"
                             "<link><from>a.example</from><to>nested.example</to></link>"
                             "</hostRedirections></redirections></Z4Config></link>"
                             "<link><from>a.example</from><to>later.example</to></link>")),
              u"a.example=>nested.example;");
}

TEST_F(LocalConfigTest, FileWithoutRedirectionsStillMakesAClient) {
    EXPECT_EQ(loadFile("<Z4Config/>"), u"");
    EXPECT_EQ(loadFile("<Other><redirections/></Other>"), u"");
}

TEST_F(LocalConfigTest, PathWithNonAsciiCharacters) {
    const std::u16string path =
        writeFile("r\xC3\xA9glages.xml", links("<link><from>a</from><to>b</to></link>"));
    EXPECT_EQ(load(u"<r><output>" + path + u"</output></r>"), u"a=>b;");
}

TEST_F(LocalConfigTest, FileInUtf16IsDetected) {
    const std::u16string content =
        u"\xFEFF<Z4Config><redirections><hostRedirections><link><from>\u00E9</from>"
        u"<to>b</to></link></hostRedirections></redirections></Z4Config>";
    const std::string bytes(reinterpret_cast<const char*>(content.data()), content.size() * sizeof(char16_t));
    EXPECT_EQ(load(u"<r><output>" + writeFile("utf16.xml", bytes) + u"</output></r>"), u"\u00E9=>b;");
}

TEST_F(LocalConfigTest, NoClientWhenTheFileIsNotXml) {
    EXPECT_EQ(loadFile("<Z4Config><redirections>"), u"no client");
    EXPECT_EQ(loadFile(""), u"no client");
}

class LocalConfigAnswerTest : public LocalConfigTest,
                              public ::testing::WithParamInterface<std::optional<std::u16string>> {};

TEST_P(LocalConfigAnswerTest, NoClientWithoutAReadablePath) {
    EXPECT_EQ(load(GetParam()), u"no client");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LocalConfigAnswerTest,
    ::testing::Values(std::nullopt, u"", u"/tmp/config.xml", u"<z4prefs/>", u"<z4prefs><output/></z4prefs>",
                      u"<z4prefs><output>/nonexistent/glyphdeck/config.xml</output></z4prefs>",
                      u"<z4prefs><output>/tmp</output></z4prefs>"));

TEST_F(LocalConfigTest, ExistingClientIsKept) {
    auto client = std::make_unique<LocalConfigClient>(host.functions(), LocalConfigClientIds{});
    LocalConfigClient* before = client.get();
    initLocalConfig(manager, client);
    EXPECT_EQ(client.get(), before);
    EXPECT_TRUE(host.sent().empty());
}

TEST(GetHostFromUrl, HostPart) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"https://kernwell.example/fonts/browse", u"kernwell.example"},
        {u"https://kernwell.example:8443/fonts", u"kernwell.example:8443"},
        {u"https://kernwell.example", u"kernwell.example"},
        {u"ab/cdefg", u"efg"},
        {u"kernwell.example", u"kernwell.example"},
        {u"", u""},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(getHostFromUrl(url), host) << toUtf8(url);
}

TEST(GetHostFromUrl, SeparatorNearTheEndDoesNotReadPastIt) {
    for (const char16_t* url : {u"ab:", u"ab:/", u"/", u"a/b"})
        EXPECT_EQ(getHostFromUrl(url), u"") << toUtf8(url);
}

}  // namespace
}  // namespace glyphdeck
