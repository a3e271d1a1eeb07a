#include <gtest/gtest.h>

#include <string>

#include "deployment_fixture.h"
#include "manager_test_access.h"
#include "runtime/text_utils.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::DeploymentTest;

constexpr const char16_t* kDeclaration = u"<?xml version=\"1.0\"?>";
constexpr const char16_t* kScreenName = u"ShowSyncPackageInstallUpdateErrorScreen";

const std::u16string kWaitingScreen =
    std::u16string(kDeclaration) +
    u"<message><deploymentState>Waiting</deploymentState><header>Checking for update</header>"
    u"<showSpinner>true</showSpinner><showError>false</showError></message>";
const std::u16string kAutoUpdateScreen =
    std::u16string(kDeclaration) +
    u"<message><deploymentState>AutoUpdate</deploymentState><header>Halcyra update in progress</header>"
    u"<desc>Please wait...</desc><showSpinner>true</showSpinner><showError>false</showError></message>";
const std::u16string kSelfUpdateScreen =
    std::u16string(kDeclaration) +
    u"<message><deploymentState>SelfUpdate</deploymentState><header>Update pending for "
    u"Halcyra.&lt;br/&gt;Please "
    u"click \"Proceed\" button on the blue bar&lt;br/&gt;above to update &amp; acess the Glyphdeck.</header>"
    u"<showSpinner>false</showSpinner><showError>false</showError><primaryButtonText>Update "
    u"Now</primaryButtonText>"
    u"<primaryButtonClickHandler>OnRetryUpdateButtonClick</primaryButtonClickHandler></message>";
const std::u16string kErrorScreenStart = std::u16string(kDeclaration) +
                                         u"<message><deploymentState>Error</deploymentState><header>Error "
                                         u"updating Halcyra.&lt;br/&gt;Please click the "
                                         u"error icon ({0}) for more information.</header>";
const std::u16string kErrorScreenButton =
    u"<showSpinner>false</showSpinner><showError>true</showError><primaryButtonText>Retry</primaryButtonText>"
    u"<primaryButtonClickHandler>OnRetryUpdateButtonClick</primaryButtonClickHandler>";
const std::u16string kErrorScreenWithCode =
    kErrorScreenStart + u"<desc>Error Code: 1603</desc>" + kErrorScreenButton +
    u"<hyperlink>Learn "
    u"More</hyperlink><HyperlinkClickHandler>OnLearnMoreLinkClick</HyperlinkClickHandler></message>";
const std::u16string kErrorScreenWithoutCode = kErrorScreenStart + kErrorScreenButton + u"</message>";
std::u16string progressScreen(const std::u16string& progress) {
    return std::u16string(kDeclaration) +
           u"<message><deploymentState>Progress</deploymentState><header>Halcyra update in progress</header>"
           u"<desc>Please "
           u"wait...</desc><showSpinner>true</showSpinner><showError>false</showError><progress>" +
           progress + u"</progress></message>";
}

TEST_F(DeploymentTest, EventTypesMapToTheirStatesExactly) {
    std::u16string table;
    for (const auto& [eventType, state] : internals(manager).deploymentStates)
        table += eventType + u"=" + intToWString(static_cast<int>(state)) + u" ";
    EXPECT_EQ(table,
              u"Install-Error=3 Install-Progress=2 Install-Start=1 Update-Error=5 Update-Progress=6 "
              u"Update-Start=4 Waiting=0 ");
}

// One deployment event: what goes out, in order, and the screen the UI module is given.
struct EventCase {
    const char16_t* eventType;
    const char16_t* selfUpdate;
    const char16_t* progress;   // null: no progress element
    const char16_t* errorCode;  // null: no errorCode element
    bool pinAndBadge;           // the pin and tray icon requests go out before the screen
    std::u16string screen;
    DeploymentState state;
};

TEST_F(DeploymentTest, EachEventShowsItsScreen) {
    const EventCase cases[] = {
        {u"Waiting", u"false", nullptr, nullptr, false, kWaitingScreen, DeploymentState::Waiting},
        {u"Install-Progress", u"false", u"42", nullptr, false, progressScreen(u"42%"),
         DeploymentState::InstallProgress},
        {u"Update-Progress", u"false", nullptr, nullptr, false, progressScreen(u"%"),
         DeploymentState::UpdateProgress},
        {u"Update-Progress", u"false", u"", nullptr, false, progressScreen(u"%"),
         DeploymentState::UpdateProgress},
        {u"Install-Error", u"false", nullptr, u"1603", true, kErrorScreenWithCode,
         DeploymentState::InstallError},
        {u"Update-Error", u"false", nullptr, nullptr, true, kErrorScreenWithoutCode,
         DeploymentState::UpdateError},
        {u"Update-Error", u"false", nullptr, u"", true, kErrorScreenWithoutCode,
         DeploymentState::UpdateError},
        {u"Install-Start", u"true", nullptr, nullptr, true, kSelfUpdateScreen, DeploymentState::InstallStart},
        {u"Update-Start", u"true", nullptr, nullptr, true, kSelfUpdateScreen, DeploymentState::UpdateStart},
        {u"Install-Start", u"TRUE", nullptr, nullptr, true, kAutoUpdateScreen, DeploymentState::InstallStart},
        {u"Update-Start", u"", nullptr, nullptr, true, kAutoUpdateScreen, DeploymentState::UpdateStart},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(toUtf8(c.eventType));
        host.clearSent();
        std::vector<std::pair<std::u16string, std::u16string>> children = {{u"eventType", c.eventType},
                                                                           {u"selfupdate", c.selfUpdate}};
        if (c.progress != nullptr)
            children.emplace_back(u"progress", c.progress);
        if (c.errorCode != nullptr)
            children.emplace_back(u"errorCode", c.errorCode);

        EXPECT_EQ(answerOf(finalize(data(children))), u"status Success");
        EXPECT_EQ(sentNames(), (c.pinAndBadge ? u"SetPinStatus ChangeNotificationIcon " : u"") +
                                   std::u16string(kScreenName));
        EXPECT_EQ(host.last().payload, c.screen);
        EXPECT_EQ(host.last().route(), u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 " +
                                           std::u16string(kScreenName) + u" f0100000");
        EXPECT_EQ(internals(manager).deployment.lastDeploymentScreen, c.screen);
        EXPECT_EQ(internals(manager).deployment.deploymentState, c.state);
    }
}

TEST_F(DeploymentTest, ProgressTextFillsOnlyTheFirstMarker) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"{0}%", u"42%"}, {u"Undefined", u"Undefined"}, {u"{0} of {0}", u"42 of {0}"}, {u"", u""}};
    for (const auto& [text, expected] : cases) {
        PanelTexts edited = *internals(manager).texts;
        edited.progressPercentageText = text;
        manager.publishTexts(std::move(edited));
        finalize(
            data({{u"eventType", u"Install-Progress"}, {u"selfupdate", u"false"}, {u"progress", u"42"}}));
        XmlDocument screen;
        std::u16string progress;
        screen.loadXml(internals(manager).deployment.lastDeploymentScreen);
        screen.getNodeText(u"//message/progress", progress);
        EXPECT_EQ(progress, expected);
    }
}

// The builder's own rules, beyond the five screens: a secondary button only beside a primary one,
// and a primary handler element even when its text is empty.
TEST_F(DeploymentTest, BuilderWritesOnlyTheElementsItHasTextsFor) {
    const std::u16string start =
        u"<message><deploymentState>Error</deploymentState><showSpinner>false</showSpinner>"
        u"<showError>true</showError>";
    const std::u16string primary =
        u"<primaryButtonText>Go</primaryButtonText><primaryButtonClickHandler></primaryButtonClickHandler>";
    const std::u16string secondary =
        u"<secondaryButtonText>Later</secondaryButtonText>"
        u"<SecondaryButtonClickHandler>OnLater</SecondaryButtonClickHandler>";
    const std::pair<std::pair<const char16_t*, const char16_t*>, std::u16string> cases[] = {
        {{u"", u"Later"}, start + u"</message>"},
        {{u"Go", u""}, start + primary + u"</message>"},
        {{u"Go", u"Later"}, start + primary + secondary + u"</message>"},
    };
    for (const auto& [buttons, expected] : cases) {
        manager.ShowSyncPackageInstallUpdateErrorScreen(
            {.kind = u"Error",
             .primary = {.text = buttons.first},
             .secondary = {.text = buttons.second, .clickHandler = u"OnLater"},
             .showError = true});
        EXPECT_EQ(internals(manager).deployment.lastDeploymentScreen, kDeclaration + expected);
    }
    EXPECT_EQ(sentNames(), u"");
}

// freezepanel and the answers to incomplete and unknown events.
struct FreezeCase {
    bool frozenBefore;
    std::u16string payload;
    const char16_t* expected;  // answer, frozen afterwards, state afterwards, what was sent
};

TEST_F(DeploymentTest, FreezePanelAndIncompleteOrUnknownEvents) {
    const FreezeCase cases[] = {
        {false,
         DeploymentTest::data(
             {{u"freezepanel", u"false"}, {u"selfupdate", u"false"}, {u"eventType", u"Waiting"}}),
         u"status Success frozen=0 state=0 sent=[ShowSyncPackageInstallUpdateErrorScreen]"},
        {true,
         DeploymentTest::data(
             {{u"freezepanel", u"false"}, {u"selfupdate", u"false"}, {u"eventType", u"Waiting"}}),
         u"status Success frozen=1 state=0 sent=[ShowSyncPackageInstallUpdateErrorScreen]"},
        {false,
         DeploymentTest::data(
             {{u"freezepanel", u"False"}, {u"selfupdate", u"false"}, {u"eventType", u"Waiting"}}),
         u"status Success frozen=1 state=0 sent=[ShowSyncPackageInstallUpdateErrorScreen]"},
        {false, DeploymentTest::data({{u"selfupdate", u""}, {u"eventType", u"Waiting"}}),
         u"status Success frozen=1 state=0 sent=[ShowSyncPackageInstallUpdateErrorScreen]"},
        {false, DeploymentTest::data({{u"freezepanel", u"true"}, {u"selfupdate", u"false"}}),
         u"status Success frozen=1 state=7 sent=[]"},
        {false, DeploymentTest::data({{u"freezepanel", u"false"}, {u"eventType", u"Install-Error"}}),
         u"status Success frozen=0 state=7 sent=[]"},
        {false, DeploymentTest::data({{u"selfupdate", u"false"}, {u"eventType", u"install-error"}}),
         u"status Undefined frozen=1 state=7 sent=[]"},
        {false, u"<other><selfupdate>false</selfupdate><eventType>Waiting</eventType></other>",
         u"status Success frozen=1 state=7 sent=[]"},
        {false, u"<data><eventType>Waiting</eventType>", u"status Undefined frozen=0 state=7 sent=[]"},
        {false, u"", u"status Undefined frozen=0 state=7 sent=[]"},
        {false, std::u16string(1, char16_t(0xD800)), u"status Undefined frozen=0 state=7 sent=[]"},
    };
    for (const FreezeCase& c : cases) {
        internals(manager).deployment.freezePanel = c.frozenBefore;
        internals(manager).deployment.deploymentState = DeploymentState::None;
        host.clearSent();
        const std::u16string answer = answerOf(finalize(c.payload));
        EXPECT_EQ(answer + u" frozen=" + intToWString(internals(manager).deployment.freezePanel) +
                      u" state=" +
                      intToWString(static_cast<int>(internals(manager).deployment.deploymentState)) +
                      u" sent=[" + sentNames() + u"]",
                  c.expected);
    }
}

TEST_F(DeploymentTest, UnparsableEventIsNotLogged) {
    finalize(u"not xml <");
    EXPECT_EQ(logText(), u"");
}

TEST_F(DeploymentTest, EventLogsThePayloadThePinAndTheScreen) {
    const std::u16string payload = DeploymentTest::data(
        {{u"selfupdate", u"false"}, {u"eventType", u"Install-Error"}, {u"errorCode", u"7"}});
    finalize(payload);
    EXPECT_EQ(logText(),
              u"30 SerifonBL/GLYPHDECK// Inside: FinalizeSyncWorkflow:" + payload +
                  u"\n30 SerifonBL/GLYPHDECK// Request to change showBadge status\n"
                  u"30 SerifonBL/GLYPHDECK// Inside: ShowSyncPackageInstallUpdateErrorScreen: setting in "
                  u"set :" +
                  internals(manager).deployment.lastDeploymentScreen + u"\n");
}

TEST_F(DeploymentTest, InitSyncWorkflowEndsTheWorkflow) {
    event(u"Install-Error");
    ASSERT_TRUE(internals(manager).deployment.freezePanel);
    internals(manager).view.panelVisible = true;
    host.clearSent();
    log.clear();

    EXPECT_EQ(answerOf(initSync()), u"text []");
    EXPECT_EQ(
        transcript(),
        u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 HideCurrentScreen f0100000 \n"
        u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SetPinStatus f0100000 "
        u"<?xml version=\"1.0\"?><message><type>showBadge</type><shouldShow>false</shouldShow></message>\n"
        u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ChangeNotificationIcon f1100000 "
        u"<?xml "
        u"version=\"1.0\"?><NotificationIconData><iconType>normal</iconType><showCount>false</showCount>"
        u"<count>0</count></NotificationIconData>\n");
    EXPECT_FALSE(internals(manager).deployment.freezePanel);
    EXPECT_EQ(internals(manager).deployment.deploymentState, DeploymentState::None);
    EXPECT_EQ(internals(manager).deployment.lastDeploymentScreen, u"");
    EXPECT_EQ(logText(),
              u"30 SerifonBL/GLYPHDECK// Inside: InitSyncWorkflow. Starting/Continue syncing activity\n"
              u"30 SerifonBL/GLYPHDECK// Request to change showBadge status\n");
}

// What a UI module that starts again is shown, after the events of the case.
struct RefreshCase {
    const char16_t* eventType;  // null: no event
    const char16_t* selfUpdate;
    bool retryClicked;
    bool workflowEnded;
    bool panelVisible;
    const char16_t* expected;  // what was sent, then the kind of screen
};

TEST_F(DeploymentTest, RefreshReissuesTheScreenOfTheState) {
    const RefreshCase cases[] = {
        {nullptr, u"false", false, false, false, u"[] -"},
        {u"Waiting", u"false", false, false, false, u"[ShowSyncPackageInstallUpdateErrorScreen] Waiting"},
        {u"Install-Progress", u"false", false, false, false,
         u"[ShowSyncPackageInstallUpdateErrorScreen] Progress"},
        {u"Update-Progress", u"false", false, false, false,
         u"[ShowSyncPackageInstallUpdateErrorScreen] Progress"},
        {u"Install-Error", u"false", false, false, false,
         u"[SetPinStatus ChangeNotificationIcon ShowSyncPackageInstallUpdateErrorScreen] Error"},
        {u"Update-Error", u"false", false, false, true, u"[ShowSyncPackageInstallUpdateErrorScreen] Error"},
        {u"Update-Start", u"true", false, false, false,
         u"[SetPinStatus ChangeNotificationIcon ShowSyncPackageInstallUpdateErrorScreen] SelfUpdate"},
        {u"Install-Start", u"false", false, false, false,
         u"[ShowSyncPackageInstallUpdateErrorScreen] AutoUpdate"},
        {u"Install-Error", u"false", true, false, false,
         u"[SetPinStatus ChangeNotificationIcon ShowSyncPackageInstallUpdateErrorScreen] AutoUpdate"},
        {u"Update-Start", u"true", true, false, false,
         u"[ShowSyncPackageInstallUpdateErrorScreen] AutoUpdate"},
        {u"Install-Error", u"false", false, true, false, u"[] -"},
    };
    for (const RefreshCase& c : cases) {
        internals(manager).deployment.deploymentState = DeploymentState::None;
        internals(manager).deployment.lastDeploymentScreen.clear();
        internals(manager).view.panelVisible = false;
        if (c.eventType != nullptr)
            event(c.eventType, c.selfUpdate);
        if (c.retryClicked)
            manager.OnRetryUpdateButtonClick(u"");
        if (c.workflowEnded)
            initSync();
        internals(manager).view.panelVisible = c.panelVisible;
        host.clearSent();
        manager.refreshDeploymentScreen();
        EXPECT_EQ(u"[" + sentNames() + u"] " + lastScreenKind(), c.expected);
    }
}

// A UI module that starts again gets INIT first, then the pin, the badge and the stored screen, even
// when the panel was visible before (Init forgets that).
TEST_F(DeploymentTest, InitOfTheUiModuleShowsTheStoredScreenAgain) {
    const auto deploymentMessagesOfInit = [this] {
        host.clearSent();
        AppletMessage init;
        init.payload = u"<data><uiInstanceID>ui-1</uiInstanceID></data>";
        manager.Init(init);
        std::u16string names;
        for (const testing::SentRecord& record : host.sent()) {
            const std::u16string& name = record.messageName;
            if (name == u"INIT" || name == u"SetPinStatus" || name == u"ChangeNotificationIcon" ||
                name == kScreenName)
                names += name + u" ";
        }
        return names;
    };
    internals(manager).view.panelVisible = true;
    event(u"Install-Error");
    EXPECT_EQ(deploymentMessagesOfInit(),
              u"INIT SetPinStatus ChangeNotificationIcon ShowSyncPackageInstallUpdateErrorScreen ");
    EXPECT_EQ(lastScreenKind(), u"Error");
    initSync();
    EXPECT_EQ(deploymentMessagesOfInit(), u"INIT ");
}

TEST_F(DeploymentTest, SendDeploymentScreenSendsNothingWhenNoneIsStored) {
    manager.sendDeploymentScreen();
    EXPECT_EQ(sentNames(), u"");
}

TEST_F(DeploymentTest, WorkflowMessagesReachTheirHandlersByName) {
    testing::HandlerMapsGuard maps;
    manager.registerHandlers();
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"FinalizeSyncWorkflow", u"status Success"}, {u"InitSyncWorkflow", u"text []"},
        {u"OnRetryUpdateButtonClick", u"text []"},    {u"OnOpenFolderButtonClick", u"text []"},
        {u"OnLearnMoreLinkClick", u"status Success"},
    };
    for (const auto& [name, expected] : cases) {
        AppletMessage message;
        message.messageName = name;
        message.payload = DeploymentTest::data({{u"selfupdate", u"false"}, {u"eventType", u"Waiting"}});
        AnswerResult answer;
        SCOPED_TRACE(toUtf8(name));
        manager.processMessage(name, message.payload, answer, message);
        EXPECT_EQ(answerOf(answer), expected);
    }
    EXPECT_EQ(internals(manager).deployment.deploymentState, DeploymentState::None);
}

}  // namespace
}  // namespace glyphdeck
