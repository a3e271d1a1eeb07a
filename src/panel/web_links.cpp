// The pages of the online font service the panel has opened for the user, and their retry once the
// network lets them through: the panel remembers the last link asked for until one opens.
#include "glyphdeck_settings.h"
#include "panel/host_redirection.h"
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/secret_text.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

struct FixedWebPage {
    LinkKind kind;
    const char16_t* path;
    const char16_t* eventCode;  // null: the page sends no analytics event
};

namespace {

using FixedPage = FixedWebPage;

constexpr FixedPage kBrowsePage{LinkKind::BrowseFonts, u"d/dd01e5bd12?locale=", u"QHXN_FONTS_BROWSE_ON_QK"};
constexpr FixedPage kGetMorePage{LinkKind::GetMoreFonts, u"d/dd01e5bd12?locale=", u"QHXN_FONTS_GET_MORE"};
constexpr FixedPage kManagePage{LinkKind::ManageFonts, u"d/c584715345?locale=", u"QHXN_FONTS_MANAGE"};
constexpr FixedPage kFooterPage{LinkKind::FooterLink, u"d/e835121358?locale=", nullptr};

// What an address of the font service is made from, read in one step: the host redirections and the
// panel's locale.
struct FontServiceSite {
    std::shared_ptr<const LocalConfigClient> config;
    std::u16string locale;
};

std::u16string redirectedBase(const LocalConfigClient* config) {
    return applyHostRedirection(config, settings::fontServiceBaseUrl);
}

}  // namespace

void SerifonMessageManager::openFixedPage(const FixedWebPage& page) {
    {
        platform::ScopedLock guard(messengerLock);
        webLinks.lastURLClicked = page.kind;
    }
    openXAMJumpUrl(fontServicePageUrl(page.path));
    if (page.eventCode == nullptr)
        return;
    // Sent whatever the jump link answered.
    AnalyticsEvent event;
    event.eventCode = page.eventCode;
    event.eventSubCode = panel_ids::kNullSubCode;
    postAnalyticsEvent(event);
}

std::u16string SerifonMessageManager::redirectedFontServiceBase() {
    return redirectedBase(currentLocalConfig().get());
}

std::u16string SerifonMessageManager::fontServicePageUrl(std::u16string_view path) {
    FontServiceSite site;
    {
        platform::ScopedLock guard(messengerLock);
        site = {localConfigClient, locale};
    }
    std::u16string url = redirectedBase(site.config.get());
    url += path;
    url += site.locale;
    return url;
}

void SerifonMessageManager::openBrowseFontsUrl() {
    openFixedPage(kBrowsePage);
}

void SerifonMessageManager::openGetMoreFontsUrl() {
    openFixedPage(kGetMorePage);
}

void SerifonMessageManager::openManageFontsUrl() {
    openFixedPage(kManagePage);
}

void SerifonMessageManager::openFooterLinkUrl() {
    openFixedPage(kFooterPage);
}

void SerifonMessageManager::openFontFamilyUrl(const std::u16string& familyUrl) {
    logging::panel(logging::kDetail, u"Opening Font Family Url");
    FontServiceSite site;
    {
        platform::ScopedLock guard(messengerLock);
        webLinks.lastFamilyUrl = familyUrl;
        webLinks.lastURLClicked = LinkKind::FontFamilyPage;
        site = {localConfigClient, locale};
    }
    // The family's address goes in as the font agent gave it.
    openXAMJumpUrl(redirectedBase(site.config.get()) + u"i?url=" + familyUrl + u"&locale=" + site.locale);
}

void SerifonMessageManager::reopenErrorLinkUrl() {
    std::u16string url;
    std::u16string appletLocale;
    {
        platform::ScopedLock guard(messengerLock);
        url = webLinks.lastErrorLinkUrl;
        appletLocale = locale;
    }
    // Forgotten since the retry read its kind (a sign-out or a successful open on another thread):
    // the locale alone is no address.
    if (url.empty())
        return;
    // The remembered link stays without the locale, so every retry opens the same address.
    openXAMJumpUrl(url + appletLocale);
}

void SerifonMessageManager::retryAfterNetworkIssue() {
    logging::panel(logging::kInfo, u"Retrying after Network Issue");
    LinkKind kind = LinkKind::None;
    std::u16string familyUrl;
    {
        platform::ScopedLock guard(messengerLock);
        kind = webLinks.lastURLClicked;
        familyUrl = webLinks.lastFamilyUrl;
    }
    switch (kind) {
        case LinkKind::BrowseFonts:
            openBrowseFontsUrl();
            break;
        case LinkKind::GetMoreFonts:
            openGetMoreFontsUrl();
            break;
        case LinkKind::ManageFonts:
            openManageFontsUrl();
            break;
        case LinkKind::FontFamilyPage:
            openFontFamilyUrl(familyUrl);
            break;
        case LinkKind::ErrorDialogLink:
            reopenErrorLinkUrl();
            break;
        case LinkKind::FooterLink:
            openFooterLinkUrl();
            break;
        case LinkKind::None:
            break;
    }
}

AnswerResult SerifonMessageManager::NoInternetScrimClick(const std::u16string&) {
    logging::panel(logging::kInfo, u"Retry on No Network");
    retryAfterNetworkIssue();
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::proxyCredentialsUpdated(std::u16string_view payload) {
    logging::panel(logging::kInfo, u"Proxy Credentials Updated");
    XmlDocument document(LoadedText::secret);
    if (document.loadXml(payload))
        takeProxyCredentials(document, u"//proxy-preferences");
    retryAfterNetworkIssue();
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::takeProxyCredentials(const XmlDocument& document,
                                                 std::u16string_view preferencesXPath) {
    const std::u16string path(preferencesXPath);
    SecretText user;
    SecretText password;
    const bool hasUser = document.getNodeText(path + u"/proxy-user", user);
    const bool hasPassword = document.getNodeText(path + u"/proxy-password", password);
    platform::ScopedLock guard(messengerLock);
    if (hasUser)
        webLinks.proxyUser.assign(user.view());
    if (hasPassword)
        webLinks.proxyPassword.assign(password.view());
}

AnswerResult SerifonMessageManager::ShowProxyDialog(const std::u16string&) {
    if (wiring)
        wiring->containerClient.showProxyDialog(messengerLock);
    return {};
}

}  // namespace glyphdeck
