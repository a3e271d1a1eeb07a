#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "deployment_fixture.h"
#include "manager_test_access.h"
#include "runtime/analytics_event.h"

namespace glyphdeck {
namespace {

using testing::DeploymentTest;

constexpr const char16_t* kFromPanel = u" <- Glyphdeck_BL/2.5/inst-7 ";

// The two analytics lines an event code goes out as.
std::u16string analyticsLines(const std::u16string& eventCode) {
    AnalyticsEvent event;
    event.eventCode = eventCode;
    const std::u16string umr = event.toUmrXml();
    const std::u16string ingest = event.toIngestXml();
    return u"v4 Applet Analytics_CoreExt/1.0/" + std::u16string(kFromPanel) +
           u"qhxn.analytics.umr.sendEvent f1100000 " + umr + u"\nv4 Applet Analytics_CoreExt/1.0/" +
           kFromPanel + u"qhxn.analytics.ingest.sendEvent f1100000 " + ingest + u"\n";
}

TEST_F(DeploymentTest, LearnMoreLaunchesTheHelpLinkAsAJumpLink) {
    EXPECT_EQ(answerOf(manager.OnLearnMoreLinkClick(u"<ignored/>")), u"status Success");
    EXPECT_EQ(transcript(),
              u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 LaunchXAMJumpURL f0100000 " +
                  std::u16string(testing::kLearnMoreLink) + u"\n" +
                  analyticsLines(u"QHXN_ASSETS_LEARN_MORE_CLICKED"));
    EXPECT_EQ(logText(), u"");
}

TEST_F(DeploymentTest, RetryInstallsSilentlyAndShowsTheAutoUpdateScreen) {
    const std::pair<DeploymentState, const char16_t*> cases[] = {
        {DeploymentState::InstallError, u"QHXN_ASSETS_RETRY_CLICKED"},
        {DeploymentState::UpdateError, u"QHXN_ASSETS_UPDATE_CLICKED"},
        {DeploymentState::UpdateStart, u"QHXN_ASSETS_UPDATE_CLICKED"},
        {DeploymentState::None, u"QHXN_ASSETS_UPDATE_CLICKED"},
    };
    for (const auto& [state, eventCode] : cases) {
        internals(manager).deployment.deploymentState = state;
        internals(manager).deployment.freezePanel = true;
        host.clearSent();
        EXPECT_EQ(answerOf(manager.OnRetryUpdateButtonClick(u"")), u"text []");
        EXPECT_EQ(
            transcript(),
            u"v4 Applet Launchery_BL/1.0/" + std::u16string(kFromPanel) +
                u"qhxn.apps.installApp f1100000 <?xml version=\"1.0\"?><request><sapcode>TNDL</sapcode>"
                u"<silent-mode>true</silent-mode></request>\n" +
                analyticsLines(eventCode) + u"v4 Applet Glyphdeck_UI/1.0/" + kFromPanel +
                u"ShowSyncPackageInstallUpdateErrorScreen f0100000 <?xml version=\"1.0\"?><message>"
                u"<deploymentState>AutoUpdate</deploymentState><header>Halcyra update in progress</header>"
                u"<desc>Please wait...</desc><showSpinner>true</showSpinner><showError>false</showError>"
                u"</message>\n");
        EXPECT_EQ(internals(manager).deployment.deploymentState, state);
        EXPECT_TRUE(internals(manager).deployment.freezePanel);
    }
}

TEST_F(DeploymentTest, OpenFolderAsksTheDockletWithAnEmptyPayload) {
    EXPECT_EQ(answerOf(manager.OnOpenFolderButtonClick(u"<path>/etc</path>")), u"text []");
    EXPECT_EQ(transcript(),
              u"v4 Applet Docklet_BL/1.0/" + std::u16string(kFromPanel) + u"OpenHXRFolder f0100000 \n");
}

// A pin or badge operation and the panel's visibility -> what goes out.
struct PinCase {
    const char16_t* operation;  // "show <type>" or "clear"
    bool panelVisible;
    const char16_t* expected;
};

TEST_F(DeploymentTest, PinsShowOnlyWhileThePanelIsNotVisible) {
    const PinCase cases[] = {
        {u"show showBadge", false,
         u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SetPinStatus f0100000 "
         u"<?xml version=\"1.0\"?><message><type>showBadge</type><shouldShow>true</shouldShow></message>\n"
         u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ChangeNotificationIcon f1100000 "
         u"<?xml "
         u"version=\"1.0\"?><NotificationIconData><iconType>badge</iconType><showCount>false</showCount>"
         u"<count>0</count></NotificationIconData>\n"},
        {u"show showBadge", true, u""},
        {u"show showError", false,
         u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SetPinStatus f0100000 "
         u"<?xml version=\"1.0\"?><message><type>showError</type><shouldShow>true</shouldShow></message>\n"
         u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ChangeNotificationIcon f1100000 "
         u"<?xml "
         u"version=\"1.0\"?><NotificationIconData><iconType>syncerror</iconType><showCount>false</showCount>"
         u"<count>0</count></NotificationIconData>\n"},
        {u"clear", true,
         u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SetPinStatus f0100000 "
         u"<?xml version=\"1.0\"?><message><type>showBadge</type><shouldShow>false</shouldShow></message>\n"
         u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ChangeNotificationIcon f1100000 "
         u"<?xml "
         u"version=\"1.0\"?><NotificationIconData><iconType>normal</iconType><showCount>false</showCount>"
         u"<count>0</count></NotificationIconData>\n"},
    };
    for (const PinCase& c : cases) {
        internals(manager).view.panelVisible = c.panelVisible;
        host.clearSent();
        const std::u16string operation = c.operation;
        if (operation == u"clear")
            manager.clearNotificationIcon();
        else
            manager.showNotificationIcon(operation.substr(5));
        EXPECT_EQ(transcript(), c.expected);
    }
}

TEST_F(DeploymentTest, HidingAPinIsSentWhateverThePanelShows) {
    internals(manager).view.panelVisible = true;
    manager.setPinStatus(u"showBadge", SerifonMessageManager::Pin::hide);
    EXPECT_EQ(sentNames(), u"SetPinStatus");
    EXPECT_EQ(logText(), u"30 SerifonBL/GLYPHDECK// Request to change showBadge status\n");
}

// Before start-up has created the container client and given the host's functions, the handlers
// still answer as they always do and send what they can.
TEST(DeploymentWithoutHost, HandlersAnswerWithoutContainerOrSendFunction) {
    SerifonMessageManager manager(WorkerTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(20)});
    AppletMessage message;
    message.payload = u"<data><selfupdate>false</selfupdate><eventType>Install-Error</eventType></data>";
    EXPECT_EQ(std::u16string(manager.FinalizeSyncWorkflow(message).status), u"Success");
    EXPECT_EQ(std::u16string(manager.OnLearnMoreLinkClick(u"").status), u"Success");
    EXPECT_EQ(manager.OnRetryUpdateButtonClick(u"").status, nullptr);
    EXPECT_EQ(manager.InitSyncWorkflow(message).status, nullptr);
    EXPECT_EQ(internals(manager).deployment.deploymentState, DeploymentState::None);
}

// The host may deliver the workflow's events and the UI module's messages on different threads at
// once; the screen and state they share must stay whole (the sanitizer build sees any overlap).
TEST(DeploymentWithoutHost, WorkflowMessagesFromTwoHostThreads) {
    SerifonMessageManager manager(WorkerTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(20)});
    PanelTexts edited = *internals(manager).texts;
    edited.checkingForUpdateText = u"Checking for update";
    edited.retryText = u"Retry";
    manager.publishTexts(std::move(edited));
    std::thread workflow([&manager] {
        AppletMessage message;
        for (int round = 0; round < 200; ++round) {
            message.payload = round % 2 == 0 ? u"<data><selfupdate>false</selfupdate><eventType>Install-Error"
                                               u"</eventType></data>"
                                             : u"<data><selfupdate>true</selfupdate><eventType>Update-Start"
                                               u"</eventType></data>";
            manager.FinalizeSyncWorkflow(message);
            if (round % 50 == 0)
                manager.InitSyncWorkflow(message);
        }
    });
    for (int round = 0; round < 200; ++round) {
        manager.refreshDeploymentScreen();
        manager.OnRetryUpdateButtonClick(u"");
    }
    workflow.join();
    XmlDocument screen;
    EXPECT_TRUE(screen.loadXml(internals(manager).deployment.lastDeploymentScreen));
}

}  // namespace
}  // namespace glyphdeck
