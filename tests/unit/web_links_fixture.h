// A visible panel with locale en_US whose jump links open (the container answers "0"), for the tests
// of the web links, the error dialog and the UI actions: the sync fixture's wiring and renderings
// (a jump link shows as its address), plus a host redirection and families in the store.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/utf.h"
#include "sync_fixture.h"

namespace glyphdeck::testing {

class WebLinksFixture : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        manager.locale = u"en_US";
        answerJumpLinks(u"0");
    }
    void TearDown() override {
        if (!configFile.empty())
            std::filesystem::remove(configFile);
        SyncFixture::TearDown();
    }

    void answerJumpLinks(std::optional<std::u16string> code) {
        host.answer(ids::kContainer, u"OpenXAMJumpURL", std::move(code));
    }

    // Loads a local configuration with these host redirections, as start-up would.
    void redirect(std::initializer_list<std::pair<std::string, std::string>> links) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        configFile = std::filesystem::temp_directory_path() /
                     ("glyphdeck-links-" + std::to_string(getpid()) + "-" + test->name() + ".xml");
        std::ofstream file(configFile, std::ios::binary);
        file << "<Z4Config><redirections><hostRedirections>";
        for (const auto& [from, to] : links)
            file << "<link><from>" << from << "</from><to>" << to << "</to></link>";
        file << "</hostRedirections></redirections></Z4Config>";
        file.close();
        host.answer(ids::kPrefs, u"GetLocalConfigXmlPath",
                    u"<z4prefs><output>" + toUtf16(configFile.string()) + u"</output></z4prefs>");
        std::unique_ptr<LocalConfigClient> client;
        initLocalConfig(manager, client);
        ASSERT_NE(client, nullptr);
        manager.localConfigClient = std::move(client);
        traffic();
    }

    // A family in the store, as the font agent's messages would leave it.
    void storeFamily(const FontFamily& family) {
        platform::ScopedLock guard(manager.messengerLock);
        storeFontFamily(manager.fontFamilies, &family);
    }

    // The remembered link: its kind, the family address and the error-dialog link.
    std::u16string rememberedLink() {
        platform::ScopedLock guard(manager.messengerLock);
        return intToWString(static_cast<int>(manager.webLinks.lastURLClicked)) + u" [" +
               manager.webLinks.lastFamilyUrl + u"] [" + manager.webLinks.lastErrorLinkUrl + u"]";
    }

    static std::u16string statusOf(const AnswerResult& answer) {
        return answer.status != nullptr ? std::u16string(answer.status) : u"(none) [" + answer.text + u"]";
    }

    std::filesystem::path configFile;
};

}  // namespace glyphdeck::testing
