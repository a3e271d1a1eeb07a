#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lifecycle_fixture.h"
#include "manager_test_access.h"

namespace glyphdeck {
namespace {

class UiLifecycleTest : public testing::LifecycleFixture {
  protected:
    std::u16string init(const std::u16string& payload) {
        const AnswerResult answer = manager.Init(messageWith(payload));
        return answer.status != nullptr ? answer.status : u"(none)";
    }
    std::u16string showView(const std::u16string& payload) {
        const AnswerResult answer = manager.ShowView(payload);
        return answer.status != nullptr ? answer.status : u"(none)";
    }
    std::u16string quit(const std::u16string& instanceId) {
        const AnswerResult answer = manager.OnUIQuit(messageWith(instanceId));
        return answer.status != nullptr ? answer.status : u"(none)";
    }
};

constexpr const char16_t* kInitA = u"<data><uiInstanceID>A</uiInstanceID></data>";

TEST_F(UiLifecycleTest, InitBeforeUserContextShowsWelcomeAndAsksNothing) {
    EXPECT_EQ(init(kInitA), u"Success");
    EXPECT_EQ(peerTraffic(),
              u"Glyphdeck_UI INIT\n"
              u"Glyphdeck_UI SWITCH_SCREEN WelcomeScreen\n");
    EXPECT_EQ(viewState(),
              u"state=Welcome/Welcome waiting 0 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
}

TEST_F(UiLifecycleTest, InitWithUserContextAndSyncOnWaitsForTheFontList) {
    makeVisible();
    internals(manager).session.userContextReceived = true;
    internals(manager).session.syncOff = false;
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    internals(manager).view.waitingForFontsInfo = false;
    internals(manager).session.fontsInfoReceived = true;
    // What Init resets, away from its initial values.
    internals(manager).view.lastParseCode = ParseCode::DownloadFailedMet;
    internals(manager).updatesAllowed = false;
    internals(manager).view.panelVisible = true;
    internals(manager).session.prefsUpdateInFlight = true;
    internals(manager).view.uiInstanceIds = {u"old"};

    EXPECT_EQ(init(kInitA), u"Success");
    EXPECT_EQ(peerTraffic(),
              u"Glyphdeck_UI INIT\n"
              u"Glyphdeck_UI SWITCH_SCREEN WaitingScreen\n"
              u"TNDL tndl.fonts.FontsInfoRequest\n");
    EXPECT_EQ(viewState(),
              u"state=Waiting/Waiting waiting 1 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 1");
}

TEST_F(UiLifecycleTest, InitKeepsSyncOff) {
    makeVisible();
    internals(manager).session.userContextReceived = true;
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::SyncOff;
    internals(manager).view.waitingForFontsInfo = false;

    EXPECT_EQ(init(kInitA), u"Success");
    EXPECT_EQ(peerTraffic(),
              u"Glyphdeck_UI INIT\n"
              u"Glyphdeck_UI SWITCH_SCREEN SyncOffScreen\n");
    EXPECT_EQ(viewState(),
              u"state=SyncOff/SyncOff waiting 0 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
}

TEST_F(UiLifecycleTest, InitWhileDisabledShowsTheDisabledScreen) {
    internals(manager).session.glyphdeckEnabled = false;
    EXPECT_EQ(init(kInitA), u"Success");
    EXPECT_EQ(peerTraffic(),
              u"Glyphdeck_UI INIT\n"
              u"Glyphdeck_UI SWITCH_SCREEN DisabledScreen\n");
}

// Only the exact text "true" reloads. With sync on, the panel in Welcome and a font list already
// received, the reload is what makes Init ask for the list again.
TEST_F(UiLifecycleTest, ReloadResetsOnlyForExactlyTrue) {
    struct Case {
        const char16_t* payload;
        const char16_t* traffic;
    };
    const Case cases[] = {
        {u"<data><reloadData>true</reloadData></data>",
         u"Glyphdeck_UI INIT\nGlyphdeck_UI SWITCH_SCREEN WelcomeScreen\nTNDL tndl.fonts.FontsInfoRequest\n"},
        {u"<data><reloadData>TRUE</reloadData></data>",
         u"Glyphdeck_UI INIT\nGlyphdeck_UI SWITCH_SCREEN WelcomeScreen\n"},
        {u"<data><reloadData>1</reloadData></data>",
         u"Glyphdeck_UI INIT\nGlyphdeck_UI SWITCH_SCREEN WelcomeScreen\n"},
        {u"<data/>", u"Glyphdeck_UI INIT\nGlyphdeck_UI SWITCH_SCREEN WelcomeScreen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.payload)));
        internals(manager).session.syncOff = false;
        internals(manager).session.fontsInfoReceived = true;
        EXPECT_EQ(init(c.payload), u"Success");
        EXPECT_EQ(peerTraffic(), c.traffic);
    }
}

TEST_F(UiLifecycleTest, ReloadWithUserContextWaitsAgain) {
    makeVisible();
    internals(manager).session.userContextReceived = true;
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::SyncOff;
    internals(manager).view.waitingForFontsInfo = false;
    internals(manager).session.fontsInfoReceived = true;
    internals(manager).view.panelVisible = true;

    EXPECT_EQ(init(u"<data><reloadData>true</reloadData><uiInstanceID>A</uiInstanceID></data>"), u"Success");
    EXPECT_EQ(viewState(),
              u"state=Waiting/Waiting waiting 1 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
}

TEST_F(UiLifecycleTest, OneViewIsRegisteredAtATime) {
    init(u"<data><uiInstanceID>A</uiInstanceID></data>");
    init(u"<data><uiInstanceID>B</uiInstanceID></data>");
    EXPECT_EQ(internals(manager).view.uiInstanceIds, (std::set<std::u16string>{u"B"}));
    EXPECT_EQ(quit(u"A"), u"0");
    EXPECT_EQ(internals(manager).view.uiInstanceIds, (std::set<std::u16string>{u"B"}));
    EXPECT_EQ(quit(u"B"), u"0");
    EXPECT_TRUE(internals(manager).view.uiInstanceIds.empty());
}

TEST_F(UiLifecycleTest, InitWithoutInstanceIdRegistersTheEmptyId) {
    init(u"<data/>");
    EXPECT_EQ(internals(manager).view.uiInstanceIds, (std::set<std::u16string>{u""}));
    EXPECT_EQ(quit(u""), u"0");
    EXPECT_TRUE(internals(manager).view.uiInstanceIds.empty());
}

TEST_F(UiLifecycleTest, OnUIQuitResetsTheViewFlagsAndSendsNothing) {
    init(kInitA);
    peerTraffic();
    internals(manager).view.lastParseCode = ParseCode::FontsParsed;
    internals(manager).updatesAllowed = false;
    internals(manager).view.panelVisible = true;
    internals(manager).session.prefsUpdateInFlight = true;
    internals(manager).view.currentState = GlyphdeckState::Synced;
    const size_t sentBefore = host.sent().size();

    EXPECT_EQ(quit(u"unknown"), u"0");
    EXPECT_EQ(viewState(),
              u"state=Synced/Welcome waiting 0 ids [A] parse 4 allowed 1 visible 0 inFlight 0 initialized 1 "
              u"fontsInfo 0");
    EXPECT_EQ(host.sent().size(), sentBefore);
}

TEST_F(UiLifecycleTest, UnparsableInitChangesNothing) {
    internals(manager).view.lastParseCode = ParseCode::DownloadFailedMet;
    const std::u16string before = viewState();
    EXPECT_EQ(init(u"not xml <"), u"<error/>");
    EXPECT_EQ(init(u""), u"<error/>");
    EXPECT_EQ(viewState(), before);
    EXPECT_TRUE(host.sent().empty());
}

TEST_F(UiLifecycleTest, ShowViewRecordsVisibilityAndForwards) {
    struct Case {
        const char16_t* payload;
        bool visibleBefore;
        const char16_t* answer;
        bool visibleAfter;
        const char16_t* traffic;
    };
    const Case cases[] = {
        {u"<data><isvisible>1</isvisible></data>", false, u"Success", true,
         u"Glyphdeck_UI SWITCH_SCREEN SyncedScreen\nCrateleaf_BL ShowView\n"},
        {u"<data><isvisible>0</isvisible></data>", true, u"Success", false, u"Crateleaf_BL ShowView\n"},
        {u"<data><isvisible>yes</isvisible></data>", true, u"Success", true, u"Crateleaf_BL ShowView\n"},
        {u"<data><isvisible>yes</isvisible></data>", false, u"Success", false, u"Crateleaf_BL ShowView\n"},
        {u"<data><visible>1</visible></data>", false, u"Success", false, u""},
        {u"<data><isvisible>1", false, u"<error/>", false, u""},
    };
    init(kInitA);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.payload)));
        // Synced after a font list: showing the panel only redraws it.
        internals(manager).session.syncOff = false;
        internals(manager).session.fontsInfoReceived = true;
        internals(manager).view.currentState = GlyphdeckState::Synced;
        internals(manager).view.panelVisible = c.visibleBefore;
        peerTraffic();
        EXPECT_EQ(showView(c.payload), c.answer);
        EXPECT_EQ(internals(manager).view.panelVisible, c.visibleAfter);
        EXPECT_EQ(peerTraffic(), c.traffic);
    }
}

TEST_F(UiLifecycleTest, ShowViewForwardsThePayloadUnchanged) {
    const std::u16string payload = u"<data extra=\"x\"><isvisible>0</isvisible></data>";
    showView(payload);
    EXPECT_EQ(host.last().route(),
              u"v4 Applet Crateleaf_BL/1.0/ <- Glyphdeck_BL/2.5/inst-7 ShowView f1100000");
    EXPECT_EQ(host.last().payload, payload);
}

TEST_F(UiLifecycleTest, ShowingThePanelWhileWaitingAsksForTheFontList) {
    init(kInitA);
    internals(manager).session.syncOff = false;
    internals(manager).view.currentState = GlyphdeckState::Waiting;
    peerTraffic();
    EXPECT_EQ(showView(u"<data><isvisible>1</isvisible></data>"), u"Success");
    EXPECT_EQ(peerTraffic(),
              u"TNDL tndl.fonts.FontsInfoRequest\n"
              u"Glyphdeck_UI SWITCH_SCREEN WaitingScreen\n"
              u"Crateleaf_BL ShowView\n");
}

// The registration rows: each name reaches its handler, which answers a payload it cannot read as
// its own rules say (no row: the empty answer and the dispatch warning).
TEST_F(UiLifecycleTest, LifecycleMessagesReachTheirHandlers) {
    testing::HandlerMapsGuard maps;
    manager.registerHandlers();
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Init", u"<error/>"},
        {u"ShowView", u"<error/>"},
        {u"OnUIQuit", u"0"},
        {u"SignInComplete", u"Success"},
        {u"SigningOut", u"Success"},
        {u"tandrelLaunched", u"Success"},
        {u"tandrelTerminated", u"Success"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(name)));
        AppletMessage message = messageWith(u"not xml <");
        message.messageName = name;
        AnswerResult answer;
        ASSERT_TRUE(manager.processMessage(name, message.payload, answer, message));
        EXPECT_EQ(std::u16string(answer.status != nullptr ? answer.status : u"(none)"), expected);
    }
}

}  // namespace
}  // namespace glyphdeck
