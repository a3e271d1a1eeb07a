// A visible panel with locale en_US whose jump links open (the container answers "0"), for the tests
// of the web links, the error dialog and the UI actions: the sync fixture's wiring and renderings
// (a jump link shows as its address), plus a host redirection and families in the store.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "glyphdeck_settings.h"
#include "manager_test_access.h"
#include "redirection_config.h"
#include "sync_fixture.h"

namespace glyphdeck::testing {

class WebLinksFixture : public SyncFixture {
  protected:
    // The font service's address that every page's path follows, before any host redirection.
    inline static const std::u16string kBase = settings::fontServiceBaseUrl;

    void SetUp() override {
        SyncFixture::SetUp();
        internals(manager).locale = u"en_US";
        answerJumpLinks(u"0");
    }

    // What opening the page at path sends, in the locale en_US and before any host redirection,
    // followed by its analytics event when it has one.
    static std::u16string opened(const std::u16string& path, const std::u16string& event = u"") {
        return u"OpenXAMJumpURL(" + kBase + path + u"en_US)" +
               (event.empty()
                    ? u""
                    : u"; qhxn.analytics.umr.sendEvent(" + event + u"); qhxn.analytics.ingest.sendEvent");
    }

    void answerJumpLinks(std::optional<std::u16string> code) {
        host.answer(ids::kContainer, u"OpenXAMJumpURL", std::move(code));
    }

    // Loads a local configuration with these host redirections, as start-up would.
    void redirect(std::initializer_list<std::pair<std::string, std::string>> links) {
        std::string text;
        for (const auto& [from, to] : links)
            text += redirectionLink(from, to);
        config.emplace(text);
        auto client = loadLocalConfig(host, manager, configPathAnswer(config->path));
        ASSERT_NE(client, nullptr);
        internals(manager).localConfigClient = std::move(client);
        traffic();
    }

    // A family in the store, as the font agent's messages would leave it.
    void storeFamily(const FontFamily& family) {
        platform::ScopedLock guard(manager.messengerLock);
        storeFontFamily(internals(manager).fontFamilies, &family);
    }

    // The remembered link: its kind, the family address and the error-dialog link.
    std::u16string rememberedLink() {
        platform::ScopedLock guard(manager.messengerLock);
        return intToWString(static_cast<int>(internals(manager).webLinks.lastURLClicked)) + u" [" +
               internals(manager).webLinks.lastFamilyUrl + u"] [" +
               internals(manager).webLinks.lastErrorLinkUrl + u"]";
    }

    static std::u16string statusOf(const AnswerResult& answer) {
        return answer.status != nullptr ? std::u16string(answer.status) : u"(none) [" + answer.text + u"]";
    }

    std::optional<RedirectionConfig> config;
};

}  // namespace glyphdeck::testing
