#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "manager_test_access.h"
#include "web_links_fixture.h"

namespace glyphdeck {
namespace {

using testing::printable;
using testing::printableOrNull;
using WebLinks = testing::WebLinksFixture;

std::u16string jumpUrlData(const std::u16string& url, const std::u16string& user,
                           const std::u16string& password) {
    return u"<?xml version=\"1.0\"?><JumpUrlData><clientId>KernWell2</clientId><redirectURI>" + url +
           u"</redirectURI><scope>halcyra,vbl.kernwell,openid</scope><responseType>code</responseType>"
           u"<proxyUserName>" +
           user + u"</proxyUserName><proxyPassword>" + password +
           u"</proxyPassword><errorHandlingEnabled>TRUE</errorHandlingEnabled></JumpUrlData>";
}

TEST_F(WebLinks, BrowseOpensTheSignedInPageThenSendsItsEvent) {
    internals(manager).webLinks.proxyUser.assign(u"ann");
    internals(manager).webLinks.proxyPassword.assign(u"pw");
    manager.openBrowseFontsUrl();

    const std::u16string url = kBase + u"d/dd01e5bd12?locale=en_US";
    const auto sent = host.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].route(),
              u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 OpenXAMJumpURL f0100000");
    EXPECT_EQ(sent[0].payload, jumpUrlData(url, u"ann", u"pw"));
    EXPECT_EQ(traffic(), opened(u"d/dd01e5bd12?locale=", u"QHXN_FONTS_BROWSE_ON_QK"));
    // Posted as is: no flags of the sorted form, and the sub code of an event without one.
    EXPECT_EQ(sent[1].route().substr(sent[1].route().size() - 8), u"f0100000");
    EXPECT_NE(sent[1].payload.find(u"NULL_SUB_CODE"), std::u16string::npos);
    EXPECT_EQ(logLines({u"Jump URL", u"openXAMJumpUrl", u"URL Opened", u"Inside reset"}),
              u"20 Jump URL being created; openXAMJumpUrl returned with error code : 0; 10 URL Opened "
              u"successfully; 10 Inside resetLastURLClickedState");
    EXPECT_EQ(rememberedLink(), u"8 [] []");
}

// Each page: its address after the base, the kind remembered while it fails, and its event.
TEST_F(WebLinks, EachPageHasItsPathKindAndEvent) {
    struct Page {
        void (SerifonMessageManager::*open)();
        const char16_t* path;
        const char16_t* kind;
        const char16_t* event;  // empty: none
    };
    const Page pages[] = {
        {&SerifonMessageManager::openBrowseFontsUrl, u"d/dd01e5bd12?locale=", u"0",
         u"QHXN_FONTS_BROWSE_ON_QK"},
        {&SerifonMessageManager::openGetMoreFontsUrl, u"d/dd01e5bd12?locale=", u"1", u"QHXN_FONTS_GET_MORE"},
        {&SerifonMessageManager::openManageFontsUrl, u"d/c584715345?locale=", u"2", u"QHXN_FONTS_MANAGE"},
        {&SerifonMessageManager::openFooterLinkUrl, u"d/e835121358?locale=", u"6", u""},
    };
    answerJumpLinks(u"7");
    for (const Page& page : pages) {
        (manager.*page.open)();
        EXPECT_EQ(traffic(), opened(page.path, page.event)) << printable(page.path);
        EXPECT_EQ(rememberedLink(), page.kind + std::u16string(u" [] []"));
    }
}

// The container's answer to a jump link -> the code logged, whether the proxy dialog is asked for
// and whether the link stays remembered for a retry.
TEST_F(WebLinks, JumpLinkAnswers) {
    struct Case {
        std::optional<std::u16string> answer;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"0", u"code 0, opened"},
        {u" \t-0", u"code 0, opened"},
        {u"+0 ok", u"code 0, opened"},
        {u"190", u"code 190, proxy dialog, kept"},
        {u"191", u"code 191, proxy dialog, kept"},
        {u"  190xyz", u"code 190, proxy dialog, kept"},
        {u"7", u"code 7, kept"},
        {u"-5", u"code -5, kept"},
        // A missing or garbled answer is no success.
        {std::nullopt, u"code 0, kept"},
        {u"", u"code 0, kept"},
        {u"true", u"code 0, kept"},
        {u"-", u"code 0, kept"},
        // Saturated, never wrapped round into 190.
        {u"4294967486", u"code 2147483647, kept"},
        {u"-4294967106", u"code -2147483648, kept"},
    };
    for (const Case& c : cases) {
        answerJumpLinks(c.answer);
        manager.openFontFamilyUrl(u"https://kernwell.example/alder");
        std::u16string outcome;
        for (const testing::LoggedLine& line : log.logged()) {
            if (line.text.starts_with(u"openXAMJumpUrl returned with error code : "))
                outcome = u"code " + line.text.substr(42);
        }
        if (log.countOf(u"URL Opened successfully") == 1)
            outcome += u", opened";
        if (traffic().find(u"ShowProxyDialog") != std::u16string::npos)
            outcome += u", proxy dialog";
        if (internals(manager).webLinks.lastURLClicked == LinkKind::FontFamilyPage)
            outcome += u", kept";
        EXPECT_EQ(outcome, c.expected) << printableOrNull(c.answer);
        manager.resetLastURLClickedState();
        log.clear();
    }
}

TEST_F(WebLinks, ProxyCredentialsArriveAndTheSameLinkOpensWithThem) {
    internals(manager).webLinks.proxyUser.assign(u"old-user");
    internals(manager).webLinks.proxyPassword.assign(u"old-pw");
    answerJumpLinks(u"190");
    manager.openManageFontsUrl();
    const std::u16string url = kBase + u"d/c584715345?locale=en_US";
    EXPECT_EQ(traffic(), u"OpenXAMJumpURL(" + url +
                             u"); ShowProxyDialog; qhxn.analytics.umr.sendEvent(QHXN_FONTS_MANAGE); "
                             u"qhxn.analytics.ingest.sendEvent");
    EXPECT_EQ(logLines({u"Proxy"}), u"Proxy Credentials Required");
    EXPECT_EQ(rememberedLink(), u"2 [] []");

    answerJumpLinks(u"0");
    host.clearSent();
    EXPECT_EQ(statusOf(manager.proxyCredentialsUpdated(
                  u"<proxy-preferences><proxy-user>bob</proxy-user><proxy-password>n&amp;w</proxy-password>"
                  u"</proxy-preferences>")),
              u"Success");
    const auto sent = host.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].payload, jumpUrlData(url, u"bob", u"n&amp;w"));
    EXPECT_EQ(traffic(), opened(u"d/c584715345?locale=", u"QHXN_FONTS_MANAGE"));
    EXPECT_EQ(rememberedLink(), u"8 [] []");

    // Opened: a click on the scrim finds nothing to open.
    log.clear();
    EXPECT_EQ(statusOf(manager.NoInternetScrimClick(u"")), u"Success");
    EXPECT_EQ(traffic(), u"");
    EXPECT_EQ(logLines({u""}), u"Retry on No Network; Retrying after Network Issue");

    // No log line carries a password.
    for (const testing::LoggedLine& line : log.logged())
        EXPECT_EQ(line.text.find(u"pw"), std::u16string::npos) << printable(line.text);
}

TEST_F(WebLinks, ProxyCredentialsUpdateTakesWhatThePayloadHolds) {
    struct Case {
        const char16_t* payload;
        const char16_t* expected;  // user/password after the update
    };
    const Case cases[] = {
        {u"<proxy-preferences><proxy-password>p2</proxy-password></proxy-preferences>", u"u1/p2"},
        {u"<x><proxy-preferences><proxy-user>u2</proxy-user></proxy-preferences></x>", u"u2/p1"},
        {u"<proxy-preferences><proxy-user/><proxy-password></proxy-password></proxy-preferences>", u"/"},
        {u"<proxy-preferences><proxy-user>u2</proxy-user>", u"u1/p1"},  // does not parse
        {u"", u"u1/p1"},
    };
    answerJumpLinks(u"7");
    for (const Case& c : cases) {
        internals(manager).webLinks.proxyUser.assign(u"u1");
        internals(manager).webLinks.proxyPassword.assign(u"p1");
        manager.openFooterLinkUrl();
        traffic();
        EXPECT_EQ(statusOf(manager.proxyCredentialsUpdated(c.payload)), u"Success");
        EXPECT_EQ(std::u16string(internals(manager).webLinks.proxyUser.view()) + u"/" +
                      std::u16string(internals(manager).webLinks.proxyPassword.view()),
                  c.expected)
            << printable(c.payload);
        // The retry goes out whether the payload parsed or not.
        EXPECT_EQ(traffic(), opened(u"d/e835121358?locale=")) << printable(c.payload);
    }
}

TEST_F(WebLinks, RetriesOpenTheSameAddressAgain) {
    answerJumpLinks(u"190");
    manager.ErrorDialogCallBack(u"<errorType>conflict</errorType>");
    manager.NoInternetScrimClick(u"");
    manager.NoInternetScrimClick(u"");
    const std::u16string help = opened(u"d/d8884052b0?locale=") + u"; ShowProxyDialog";
    EXPECT_EQ(traffic(), help + u"; " + help + u"; " + help);
    EXPECT_EQ(rememberedLink(), u"4 [] [" + kBase + u"d/d8884052b0?locale=]");

    answerJumpLinks(u"7");
    manager.openFontFamilyUrl(u"https://fonts.example/f?id=1&x");
    manager.NoInternetScrimClick(u"");
    const std::u16string family = opened(u"i?url=https://fonts.example/f?id=1&x&locale=");
    EXPECT_EQ(traffic(), family + u" x2");
    EXPECT_EQ(rememberedLink(), u"3 [https://fonts.example/f?id=1&x] [" + kBase + u"d/d8884052b0?locale=]");
    EXPECT_EQ(log.countOf(u"Opening Font Family Url"), 2u);
}

TEST_F(WebLinks, AnEmptyAddressSendsNothing) {
    manager.openXAMJumpUrl(u"");
    EXPECT_EQ(traffic(), u"");
    EXPECT_EQ(logLines({u"Jump"}), u"20 Jump URL being created");
    // An error-dialog link forgotten on another thread between the retry's two reads: the locale
    // alone is not opened.
    {
        platform::ScopedLock guard(manager.messengerLock);
        internals(manager).webLinks.lastURLClicked = LinkKind::ErrorDialogLink;
    }
    manager.NoInternetScrimClick(u"");
    EXPECT_EQ(traffic(), u"");
}

TEST_F(WebLinks, ShowProxyDialogAsksTheContainerAndAnswersEmpty) {
    host.answer(ids::kContainer, u"ShowProxyDialog", u"true");
    const AnswerResult answer = manager.ShowProxyDialog(u"<ignored/>");
    EXPECT_EQ(statusOf(answer), u"(none) []");
    const auto sent = host.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route(),
              u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ShowProxyDialog f1100000");
    EXPECT_EQ(sent[0].payload, u"<container/>");
}

TEST_F(WebLinks, SignOutForgetsTheLinkAndTheCredentials) {
    answerJumpLinks(u"190");
    internals(manager).webLinks.proxyUser.assign(u"ann");
    internals(manager).webLinks.proxyPassword.assign(u"pw");
    manager.openFontFamilyUrl(u"https://fonts.example/alder");
    manager.SigningOut(AppletMessage());
    EXPECT_EQ(rememberedLink(), u"8 [] []");
    EXPECT_EQ(std::u16string(internals(manager).webLinks.proxyUser.view()) +
                  std::u16string(internals(manager).webLinks.proxyPassword.view()),
              u"");
    EXPECT_EQ(logLines({u"Font Structures", u"Inside reset"}),
              u"Font Structures Erased; 10 Inside resetLastURLClickedState");
    traffic();
    manager.NoInternetScrimClick(u"");
    EXPECT_EQ(traffic(), u"");
}

// Redirection applies to the base alone: a family's address keeps the host it names.
TEST_F(WebLinks, RedirectionRewritesTheBaseAndNeverThePath) {
    const std::u16string host = getHostFromUrl(kBase);
    redirect({{toUtf8(host), "mirror.example"}});
    std::u16string base = kBase;
    replaceAll(base, host, u"mirror.example");
    manager.openFontFamilyUrl(u"https://" + host + u"/alder");
    EXPECT_EQ(traffic(), u"OpenXAMJumpURL(" + base + u"i?url=https://" + host + u"/alder&locale=en_US)");
}

}  // namespace
}  // namespace glyphdeck
