#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "lifecycle_fixture.h"
#include "manager_test_access.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kPassword = u"Pa55-w0rd!";

class AccountLifecycleTest : public testing::LifecycleFixture {
  protected:
    std::u16string signIn(const std::u16string& payload) {
        const AnswerResult answer = manager.SignInComplete(payload);
        return answer.status != nullptr ? answer.status : u"(none)";
    }
    std::u16string signOut() {
        const AnswerResult answer = manager.SigningOut(messageWith(u""));
        return answer.status != nullptr ? answer.status : u"(none)";
    }
    std::u16string credentials() const {
        return std::u16string(internals(manager).webLinks.proxyUser.view()) + u"|" +
               std::u16string(internals(manager).webLinks.proxyPassword.view());
    }

    // Every member sign-out puts back, with the account's and the fonts model's state.
    static std::u16string signOutState(const SerifonMessageManager& m) {
        std::size_t families = 0;
        {
            platform::ScopedLock guard(const_cast<SerifonMessageManager&>(m).messengerLock);
            families = internals(m).fontFamilies.size();
        }
        return u"signedIn " + number(internals(m).session.signedIn) + u" families " +
               number(static_cast<int>(families)) + u" fontsInfo " +
               number(internals(m).session.fontsInfoReceived) + u" proxy [" +
               std::u16string(internals(m).webLinks.proxyUser.view()) + u"|" +
               std::u16string(internals(m).webLinks.proxyPassword.view()) + u"] link " +
               number(static_cast<int>(internals(m).webLinks.lastURLClicked)) + u" [" +
               internals(m).webLinks.lastFamilyUrl + u"|" + internals(m).webLinks.lastErrorLinkUrl +
               u"] state=" + testing::stateName(internals(m).view.currentState) + u"/" +
               testing::stateName(internals(m).view.previousState) + u" allowed " +
               number(internals(m).updatesAllowed.load()) + u" waiting " +
               number(internals(m).view.waitingForFontsInfo) + u" parse " +
               number(static_cast<int>(internals(m).view.lastParseCode)) + u" visible " +
               number(internals(m).view.panelVisible) + u" syncOff " + number(internals(m).session.syncOff) +
               u" loading " + number(internals(m).session.fontsLoadingEnabled) + u" enabled " +
               number(internals(m).session.glyphdeckEnabled) + u" initialized " +
               number(internals(m).view.uiInitialized) + u" default=" +
               testing::defaultName(internals(m).session.defaultSyncPreference) + u" changed " +
               number(internals(m).view.fontDataChanged) + u" inFlight " +
               number(internals(m).session.prefsUpdateInFlight) + u" freeze " +
               number(internals(m).deployment.freezePanel) + u" context " +
               number(internals(m).session.userContextReceived) + u" reapply " +
               number(internals(m).session.reapplyStateOnUserContext) + u" ids " +
               number(static_cast<int>(internals(m).view.uiInstanceIds.size())) + u" pending " +
               number(static_cast<int>(internals(m).session.pendingSyncStatusRequests.size())) +
               u" lastHidden " + number(internals(m).view.lastHiddenState);
    }
};

constexpr const char16_t* kSignInWithProxy =
    u"<SignInData><proxy-preferences><proxy-user>proxy-ann</proxy-user>"
    u"<proxy-password>Pa55-w0rd!</proxy-password></proxy-preferences></SignInData>";

TEST_F(AccountLifecycleTest, SignInBeforeUserContextGreets) {
    internals(manager).view.uiInitialized = true;
    internals(manager).view.uiInstanceIds = {u"A"};
    internals(manager).view.currentState = GlyphdeckState::Synced;
    internals(manager).view.previousState = GlyphdeckState::SyncOff;

    EXPECT_EQ(signIn(u"<SignInData/>"), u"Success");
    EXPECT_EQ(peerTraffic(), u"Glyphdeck_UI SWITCH_SCREEN WelcomeScreen\n");
    EXPECT_EQ(viewState(),
              u"state=Welcome/SyncOff waiting 0 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
    EXPECT_TRUE(internals(manager).session.signedIn);
}

TEST_F(AccountLifecycleTest, SignInAfterUserContextLeavesTheScreenToThePreference) {
    internals(manager).view.uiInitialized = true;
    internals(manager).view.uiInstanceIds = {u"A"};
    internals(manager).session.userContextReceived = true;
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    internals(manager).view.waitingForFontsInfo = false;

    EXPECT_EQ(signIn(u"<SignInData/>"), u"Success");
    EXPECT_EQ(peerTraffic(), u"");
    EXPECT_EQ(viewState(),
              u"state=Synced/Synced waiting 0 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
}

TEST_F(AccountLifecycleTest, SignInTakesTheProxyCredentialsThatAreThere) {
    struct Case {
        const char16_t* payload;
        const char16_t* credentials;
    };
    const Case cases[] = {
        {kSignInWithProxy, u"proxy-ann|Pa55-w0rd!"},
        {u"<SignInData><proxy-preferences><proxy-user>bob</proxy-user></proxy-preferences></SignInData>",
         u"bob|old-pass"},
        {u"<SignInData><proxy-preferences><proxy-user>bob</proxy-user><proxy-password/></proxy-preferences>"
         u"</SignInData>",
         u"bob|"},
        {u"<Other><proxy-preferences><proxy-user>bob</proxy-user></proxy-preferences></Other>",
         u"old-user|old-pass"},
        {u"<SignInData><proxy-user>bob", u"old-user|old-pass"},
        {u"", u"old-user|old-pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.payload)));
        internals(manager).session.signedIn = false;
        internals(manager).webLinks.proxyUser.assign(u"old-user");
        internals(manager).webLinks.proxyPassword.assign(u"old-pass");
        EXPECT_EQ(signIn(c.payload), u"Success");
        EXPECT_EQ(credentials(), c.credentials);
        EXPECT_TRUE(internals(manager).session.signedIn);
    }
}

TEST_F(AccountLifecycleTest, TheProxyPasswordReachesNoLogLineAndNoMessage) {
    makeVisible();
    manager.Init(messageWith(u"<data><uiInstanceID>A</uiInstanceID></data>"));
    signIn(kSignInWithProxy);
    manager.tandrelLaunched(u"");
    signOut();

    ASSERT_FALSE(log.logged().empty());
    for (const testing::LoggedLine& line : log.logged()) {
        EXPECT_EQ(line.text.find(kPassword), std::u16string::npos) << ::testing::PrintToString(line.render());
    }
    for (const testing::SentRecord& record : host.sent()) {
        EXPECT_EQ(record.payload.find(kPassword), std::u16string::npos)
            << ::testing::PrintToString(record.route());
    }
}

TEST_F(AccountLifecycleTest, ServiceStartResendsTheSyncSettingInOfflineMode) {
    using testing::AccountDefault;
    struct Case {
        AccountDefault accountDefault = AccountDefault::pending;
        std::optional<std::u16string> storedFontSync = std::nullopt;  // the preferences module answers null
        bool visible = true;
        const char16_t* status;  // nullptr: no request
    };
    const Case cases[] = {
        {.accountDefault = AccountDefault::off, .storedFontSync = u"ON", .status = u"OFF"},
        {.accountDefault = AccountDefault::on, .storedFontSync = u"OFF", .status = u"ON"},
        {.status = u"ON"},
        {.storedFontSync = u"ON", .status = u"ON"},
        {.storedFontSync = u"OFF", .status = u"OFF"},
        {.accountDefault = AccountDefault::on, .visible = false, .status = nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::printable(testing::defaultName(testing::storedDefault(c.accountDefault))) +
                     (c.visible ? " visible" : " hidden"));
        internals(manager).service.tandrelRunning = false;
        internals(manager).session.defaultSyncPreference = testing::storedDefault(c.accountDefault);
        internals(manager).session.fontsLoadingEnabled = c.visible;
        host.answer(ids::kContainer, u"IsPanelHidden", u"false");
        host.answer(ids::kPrefs, u"GetValue", c.storedFontSync);
        peerTraffic();

        EXPECT_EQ(manager.tandrelLaunched(u"").status, std::u16string(u"Success"));
        const std::u16string expected =
            c.status == nullptr
                ? u""
                : u"TNDL tndl.fonts.UpdatePreferencesRequest " + std::u16string(c.status) + u" " +
                      std::u16string(SerifonMessageManager::offlineModeRequestId) + u"\n";
        EXPECT_EQ(peerTraffic(), expected);
        EXPECT_TRUE(internals(manager).service.tandrelRunning);
        // The agent's answer to this request is ignored, so nothing else moves now either.
        EXPECT_EQ(testing::defaultName(internals(manager).session.defaultSyncPreference),
                  testing::defaultName(testing::storedDefault(c.accountDefault)));
    }
}

TEST_F(AccountLifecycleTest, OfflineModeNeedsTheServiceStillRunning) {
    makeVisible();
    internals(manager).service.tandrelRunning = false;
    manager.handleOfflineMode();
    EXPECT_EQ(peerTraffic(), u"");
    EXPECT_EQ(log.logged().back().text, u"TandrelNotLaunched - Returning from handleOfflineMode");
}

TEST_F(AccountLifecycleTest, ServiceStopOnlyClearsTheRunningFlag) {
    internals(manager).service.tandrelRunning = true;
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    const std::u16string before = viewState();
    EXPECT_EQ(manager.tandrelTerminated(u"").status, std::u16string(u"Success"));
    EXPECT_FALSE(internals(manager).service.tandrelRunning);
    EXPECT_EQ(viewState(), before);
    EXPECT_EQ(peerTraffic(), u"");
}

TEST_F(AccountLifecycleTest, SignOutReturnsToAFreshPanel) {
    const SerifonMessageManager fresh{WorkerTiming{}};
    const std::u16string freshState = signOutState(fresh);

    manager.Init(messageWith(u"<data><uiInstanceID>A</uiInstanceID></data>"));
    signIn(kSignInWithProxy);
    {
        platform::ScopedLock guard(manager.messengerLock);
        FontFamily family;
        family.familyName = u"Alder Sans";
        storeFontFamily(internals(manager).fontFamilies, &family);
    }
    internals(manager).session.fontsInfoReceived = true;
    internals(manager).webLinks.lastURLClicked = LinkKind::ManageFonts;
    internals(manager).webLinks.lastFamilyUrl = u"https://kernwell.example/fonts/alder";
    internals(manager).webLinks.lastErrorLinkUrl = u"https://kernwell.example/help";
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    internals(manager).updatesAllowed = false;
    internals(manager).view.waitingForFontsInfo = false;
    internals(manager).view.lastParseCode = ParseCode::ConflictMet;
    internals(manager).view.panelVisible = true;
    internals(manager).session.syncOff = false;
    internals(manager).session.fontsLoadingEnabled = true;
    internals(manager).session.glyphdeckEnabled = false;
    internals(manager).session.defaultSyncPreference = testing::storedDefault(testing::AccountDefault::off);
    internals(manager).view.fontDataChanged = true;
    internals(manager).session.prefsUpdateInFlight = true;
    internals(manager).deployment.freezePanel = true;
    internals(manager).session.userContextReceived = true;
    internals(manager).session.reapplyStateOnUserContext = false;
    internals(manager).session.pendingSyncStatusRequests[u"ext-1"] =
        PendingSyncStatusRequest{u"ON", AppletMessage()};
    internals(manager).view.lastHiddenState = true;
    // What sign-out keeps.
    internals(manager).service.tandrelRunning = true;
    internals(manager).service.sessionRequestId = u"{SESSION}";
    internals(manager).locale = u"de_DE";
    PanelTexts edited = *internals(manager).texts;
    edited.retryText = u"Erneut";
    manager.publishTexts(std::move(edited));
    internals(manager).deployment.deploymentState = DeploymentState::UpdateError;
    internals(manager).deployment.lastDeploymentScreen = u"<message/>";
    peerTraffic();

    EXPECT_EQ(signOut(), u"Success");
    EXPECT_EQ(signOutState(manager), freshState);
    EXPECT_EQ(internals(manager).service.sessionRequestId + u" " + internals(manager).locale + u" " +
                  internals(manager).texts->retryText + u" " +
                  number(static_cast<int>(internals(manager).deployment.deploymentState)) + u" " +
                  internals(manager).deployment.lastDeploymentScreen + u" " +
                  number(internals(manager).service.tandrelRunning),
              u"{SESSION} de_DE Erneut 5 <message/> 1");
    // The pending request's sender gets no reply.
    EXPECT_EQ(peerTraffic(), u"Glyphdeck_UI SIGNOUT\n");
}

TEST_F(AccountLifecycleTest, SignOutTellsTheUiEvenBeforeInit) {
    EXPECT_EQ(signOut(), u"Success");
    EXPECT_EQ(host.last().route(),
              u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SIGNOUT f0100000");
    EXPECT_EQ(host.last().payload, u"<?xml version=\"1.0\"?><data/>");
}

TEST_F(AccountLifecycleTest, InitAfterSignOutGreetsAgain) {
    internals(manager).session.userContextReceived = true;
    manager.Init(messageWith(u"<data><uiInstanceID>A</uiInstanceID></data>"));
    signOut();
    peerTraffic();

    manager.Init(messageWith(u"<data><uiInstanceID>B</uiInstanceID></data>"));
    EXPECT_EQ(peerTraffic(),
              u"Glyphdeck_UI INIT\n"
              u"Glyphdeck_UI SWITCH_SCREEN WelcomeScreen\n");
    EXPECT_EQ(viewState(),
              u"state=Welcome/Welcome waiting 0 ids [B] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
}

// The worker's passes, counted from its log line; the worker and the test thread log at once.
std::atomic<int> workerPasses{0};

void countWorkerPasses(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t* format, ...) {
    if (format != nullptr && std::u16string_view(format) == u"GlobalMessageHandler: Update")
        ++workerPasses;
}

const char16_t* answerNothing(const HostMessage*, AnswerFreeFn*) {
    return nullptr;
}

// Sign-out erases the store and resets what the worker's pass reads, and Init registers the view the
// pass looks for; run both against a worker busy with the font pushes, for the ThreadSanitizer build.
TEST(AccountLifecycleWithWorkerTest, SignOutAndInitKeepClearOfTheWorkersPass) {
    testing::HandlerMapsGuard maps;
    workerPasses = 0;
    setHostLog(&countWorkerPasses);
    {
        SerifonMessageManager manager{
            WorkerTiming{std::chrono::milliseconds(1), std::chrono::milliseconds(1)}};
        const HostInterface host{nullptr, &answerNothing, nullptr, nullptr, nullptr};
        manager.initialize(testing::kArgs, &host);
        AppletMessage init;
        init.payload = u"<data><uiInstanceID>A</uiInstanceID></data>";
        for (int round = 0; workerPasses.load() < 20 && round < 100000; ++round) {
            manager.Init(init);
            {
                platform::ScopedLock guard(manager.messengerLock);
                internals(manager).session.syncOff = false;
            }
            manager.FontsInfoPush(
                u"<push><font><id>f-1</id><status>downloading</status>"
                u"<properties><familyName>Alder Sans</familyName></properties></font></push>");
            manager.SigningOut(AppletMessage());
        }
        manager.ShuttingDown(u"");
        EXPECT_GE(workerPasses.load(), 20);
        platform::ScopedLock guard(manager.messengerLock);
        EXPECT_TRUE(internals(manager).fontFamilies.empty());
    }
    setHostLog(nullptr);
}

}  // namespace
}  // namespace glyphdeck
