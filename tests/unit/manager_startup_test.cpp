#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "glyphdeck_settings.h"
#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;
using testing::HandlerMapsGuard;
using testing::kArgs;
using testing::LogCapture;
using testing::printable;
using testing::RecordingHost;
using testing::SentRecord;

std::u16string flag(bool value) {
    return value ? u"1" : u"0";
}

std::u16string number(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

class ManagerStartupTest : public ::testing::Test {
  protected:
    // One line per message sent: receiver type and id, message name and, for a text request, the
    // text asked for.
    std::u16string traffic() const {
        std::u16string lines;
        for (const SentRecord& record : host.sent()) {
            lines += record.receiverType + u"/" + record.receiverId + u" " + record.messageName;
            if (record.messageName == u"LocalizeData") {
                XmlDocument payload;
                payload.loadXml(record.payload);
                std::u16string text;
                payload.getNodeText(u"//localizeData/data", text);
                lines += u" " + text;
            }
            lines += u"\n";
        }
        return lines;
    }

    // The thirteen texts fetched at start-up, "|"-separated.
    std::u16string panelTexts() const {
        const SerifonMessageManager& m = manager;
        std::u16string texts;
        for (const std::u16string* text :
             {&internals(m).texts->fontSyncingOneFontText, &internals(m).texts->fontSyncingText,
              &internals(m).texts->checkingForUpdateText,
              &internals(m).texts->updateHXComponentsProgressHeaderText,
              &internals(m).texts->updateHXComponentsProgressDescText,
              &internals(m).texts->updateHXComponentsErrorHeaderText,
              &internals(m).texts->updateHXComponentsHeaderText, &internals(m).texts->learnMoreText,
              &internals(m).texts->errorCodeText, &internals(m).texts->learnMoreLinkText,
              &internals(m).texts->updateNowText, &internals(m).texts->retryText,
              &internals(m).texts->progressPercentageText})
            texts += *text + u"|";
        return texts;
    }

    HandlerMapsGuard handlers;
    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager{WorkerTiming{5ms, 20ms}};
};

TEST_F(ManagerStartupTest, RegistrationPayloadHasNineteenTabsAndASpaceBeforeEachElement) {
    const std::u16string expected =
        u"<msgTypes>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.FontsInfoResponse</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.PreferencesResponse</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.FontsInfoPush</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.RetryFontSyncResponse</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.UpdatePreferencesResponse</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.getKernwellFontsSyncStatusRequest</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.fonts.setKernwellFontsSyncStatusRequest</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"<msgType>qhxn.app.UserContextData</msgType>"
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t "
        u"</msgTypes>";

    const HostInterface functions = host.hostInterface();
    ASSERT_EQ(manager.initialize(kArgs, &functions), 0);
    ASSERT_FALSE(host.sent().empty());
    EXPECT_EQ(host.sent()[0].payload, expected);
    EXPECT_EQ(host.sent()[0].receiverInstanceId + host.sent()[0].receiverVersion, u"");
}

TEST_F(ManagerStartupTest, SendsRegistrationConfigPathTextsAndLocaleInOrder) {
    host.answer(u"LocManager_CoreExt", u"LocalizeData", u"<localizedData><data>Texte</data></localizedData>");
    host.answer(u"LocManager_CoreExt", u"GetLocaleForApplet", u"fr_FR");
    const HostInterface functions = host.hostInterface();
    ASSERT_EQ(manager.initialize(kArgs, &functions), 0);

    const std::u16string learnMoreLink = std::u16string(u"$$$/QHXN/Glyphdeck/LearnMoreLink=") +
                                         settings::learnMoreScheme + u"://" + settings::learnMoreHost +
                                         u"/go/apps_install_hd_error";
    const std::u16string texts[] = {
        u"$$$/QHXN/Glyphdeck/FontSyncingOneFont=Activating @#num@# font...",
        u"$$$/QHXN/Glyphdeck/FontSyncing=Activating @#num@# fonts...",
        u"$$$/QHXN/Glyphdeck/CheckingForUpdate=Checking for update",
        u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressHeader=Halcyra update in progress",
        u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressDesc=Please wait...",
        u"$$$/QHXN/Glyphdeck/UpdateHXComponentsErrorHeader="
        u"Error updating Halcyra.<br/>Please click the error icon ({0}) for more information.",
        u"$$$/QHXN/Glyphdeck/UpdateHXComponentsHeader="
        u"Update pending for Halcyra.<br/>Please click \"Proceed\" button on the blue bar<br/>above to "
        u"update & acess the Glyphdeck.",
        u"$$$/QHXN/Glyphdeck/LearnMore=Learn More",
        u"$$$/QHXN/Glyphdeck/ErrorCode=Error Code:",
        learnMoreLink,
        u"$$$/QHXN/Glyphdeck/UpdateNow=Update Now",
        u"$$$/QHXN/Glyphdeck/Retry=Retry",
        u"$$$/QHXN/Glyphdeck/ProgressPercentage={0}%",
    };
    std::u16string expected =
        u"CmdCtr/ QHXN.CmdCntr.registerMsg\nApplet/Z4Prefs_CoreExt GetLocalConfigXmlPath\n";
    for (const std::u16string& text : texts)
        expected += u"Applet/LocManager_CoreExt LocalizeData " + text + u"\n";
    expected += u"Applet/LocManager_CoreExt GetLocaleForApplet\n";
    EXPECT_EQ(traffic(), expected);
    EXPECT_EQ(internals(manager).locale, u"fr_FR");
    EXPECT_EQ(internals(manager).texts->learnMoreLinkText, u"Texte");
    // The error dialog's texts wait for the first Init.
    EXPECT_EQ(internals(manager).errorDialogTexts->erDlgHeadingText, u"");
}

TEST_F(ManagerStartupTest, InitialMembers) {
    const SerifonMessageManager& m = manager;
    const std::u16string members =
        u"states " + number(static_cast<int>(internals(m).view.currentState)) +
        number(static_cast<int>(internals(m).view.previousState)) + u" true " +
        flag(internals(m).session.syncOff) + flag(internals(m).view.waitingForFontsInfo) +
        flag(internals(m).session.glyphdeckEnabled) + flag(internals(m).updatesAllowed.load()) +
        flag(internals(m).session.reapplyStateOnUserContext) + u" false " +
        flag(internals(m).view.panelVisible) + flag(internals(m).session.fontsInfoReceived) +
        flag(internals(m).session.signedIn) + flag(internals(m).session.fontsLoadingEnabled) +
        flag(internals(m).view.uiInitialized) + flag(internals(m).service.tandrelRunning) +
        flag(internals(m).deployment.freezePanel) + flag(internals(m).session.userContextReceived) +
        flag(internals(m).view.fontDataChanged) + flag(internals(m).session.prefsUpdateInFlight) +
        flag(internals(m).view.lastHiddenState) + u" default " +
        number(static_cast<int>(internals(m).session.defaultSyncPreference)) + u" parse " +
        number(static_cast<int>(internals(m).view.lastParseCode)) + u" deployment " +
        number(static_cast<int>(internals(m).deployment.deploymentState)) + u" link " +
        number(static_cast<int>(internals(m).webLinks.lastURLClicked)) + u" clients " +
        flag(internals(m).containerClient != nullptr) + flag(internals(m).cmdCtrClient != nullptr) +
        flag(internals(m).localConfigClient != nullptr) + u" worker " +
        number(internals(m).globalMessageHandler->getRunState()) +
        flag(internals(m).globalMessageHandler->hasThread()) + u" texts [" + panelTexts() +
        internals(m).locale + internals(m).service.sessionRequestId +
        internals(m).errorDialogTexts->erDlgDoneText + internals(m).texts->tabNameText + u"]";
    EXPECT_EQ(members,
              u"states 00 true 11111 false 00000000000 default 9999 parse 4 deployment 7 link 8 clients 000 "
              u"worker 20 texts [|||||||||||||]");
    EXPECT_TRUE(internals(m).view.uiInstanceIds.empty());
    EXPECT_TRUE(host.sent().empty());
    EXPECT_TRUE(log.logged().empty());
}

TEST_F(ManagerStartupTest, HostWithoutSendFunctionStillStarts) {
    const HostInterface functions{nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(manager.initialize(kArgs, &functions), 0);
    EXPECT_EQ(internals(manager).locale, u"en_US");
    EXPECT_EQ(internals(manager).localConfigClient, nullptr);
    EXPECT_EQ(panelTexts(),
              u"Undefined|Undefined|Undefined|Undefined|Undefined|Undefined|Undefined|Undefined|"
              u"Undefined|Undefined|Undefined|Undefined|Undefined|");
    EXPECT_NE(internals(manager).cmdCtrClient, nullptr);
    EXPECT_NE(internals(manager).containerClient, nullptr);
}

// Every message the panel serves, in registration order, with its map: "p" payload, "m" message.
TEST_F(ManagerStartupTest, RegistersTheThirtyMessagesEachInItsMap) {
    const std::pair<const char16_t*, char> registrations[] = {
        {u"Init", 'm'},
        {u"ShowView", 'p'},
        {u"ErrorDialogCallBack", 'p'},
        {u"RetryFontSyncResponse", 'p'},
        {u"GetPreferencesMetadata", 'p'},
        {u"tandrelLaunched", 'p'},
        {u"tandrelTerminated", 'p'},
        {u"SignInComplete", 'p'},
        {u"SigningOut", 'm'},
        {u"OnUIQuit", 'm'},
        {u"NoInternetScrimClick", 'p'},
        {u"proxyCredentialsUpdated", 'p'},
        {u"ShuttingDown", 'p'},
        {u"HandleMessagesFromUI", 'p'},
        {u"HandlePrefMessagesFromUI", 'p'},
        {u"UserContextData", 'p'},
        {u"ShowingPreferences", 'p'},
        {u"InitSyncWorkflow", 'm'},
        {u"FinalizeSyncWorkflow", 'm'},
        {u"ShowProxyDialog", 'p'},
        {u"OnRetryUpdateButtonClick", 'p'},
        {u"OnOpenFolderButtonClick", 'p'},
        {u"OnLearnMoreLinkClick", 'p'},
        {u"qhxn.fonts.FontsInfoResponse", 'p'},
        {u"qhxn.fonts.FontsInfoPush", 'p'},
        {u"qhxn.fonts.RetryFontSyncResponse", 'p'},
        {u"qhxn.fonts.UpdatePreferencesResponse", 'p'},
        {u"qhxn.app.UserContextData", 'p'},
        {u"qhxn.fonts.getKernwellFontsSyncStatusRequest", 'm'},
        {u"qhxn.fonts.setKernwellFontsSyncStatusRequest", 'm'},
    };
    handlerTables.publish([](HandlerTables& tables) { tables = {}; });
    manager.registerHandlers();
    const HandlerTables& tables = handlerTables.current();

    std::u16string registered;
    for (const auto& [name, map] : registrations) {
        const bool payload = tables.payloadHandlerMap.contains(name);
        const bool message = tables.messageHandlerMap.contains(name);
        registered += std::u16string(name) + u" " + (payload ? u"p" : u"") + (message ? u"m" : u"") + u"\n";
        EXPECT_EQ(payload ? 'p' : message ? 'm' : '-', map) << printable(name);
        EXPECT_FALSE(payload && message) << printable(name);
    }
    EXPECT_EQ(tables.payloadHandlerMap.size(), 23u) << printable(registered);
    EXPECT_EQ(tables.messageHandlerMap.size(), 7u) << printable(registered);
    // The short and the command-centre names reach one handler.
    EXPECT_EQ(tables.payloadHandler(u"RetryFontSyncResponse"),
              tables.payloadHandler(u"qhxn.fonts.RetryFontSyncResponse"));
    EXPECT_EQ(tables.payloadHandler(u"UserContextData"), tables.payloadHandler(u"qhxn.app.UserContextData"));
}

// What a message routed while initialize registers finds: nothing registered, or all thirty.
TEST_F(ManagerStartupTest, RegistrationIsPublishedInOneStep) {
    handlerTables.publish([](HandlerTables& tables) { tables = {}; });
    std::atomic<bool> registered{false};
    std::set<std::pair<size_t, size_t>> seen;
    std::thread reader([&] {
        for (bool last = false; !last;) {
            last = registered.load();
            const HandlerTables& tables = handlerTables.current();
            seen.emplace(tables.payloadHandlerMap.size(), tables.messageHandlerMap.size());
        }
    });
    manager.registerHandlers();
    registered = true;
    reader.join();
    seen.erase({0, 0});
    EXPECT_EQ(seen, (std::set<std::pair<size_t, size_t>>{{23, 7}}));
}

TEST_F(ManagerStartupTest, PreferencesResponseIsRegisteredWithTheCommandCentreButHasNoHandler) {
    const HostInterface functions = host.hostInterface();
    manager.initialize(kArgs, &functions);
    log.clear();

    AnswerResult answer;
    AppletMessage message;
    message.messageName = u"qhxn.fonts.PreferencesResponse";
    EXPECT_FALSE(manager.processMessage(message.messageName, u"<response/>", answer, message));
    EXPECT_EQ(answer.text, u"");
    EXPECT_EQ(answer.status, nullptr);
    ASSERT_EQ(log.logged().size(), 1u);
    EXPECT_EQ(log.logged()[0].render(),
              u"20 SerifonBL/AppletMessageManager//MethodNotFound WARN: "
              u"qhxn.fonts.PreferencesResponse message is not defined");
}

}  // namespace
}  // namespace glyphdeck
