// A panel manager for the package workflow's screens and actions: started against a RecordingHost with
// its container client, the deployment table built and the install and update texts at their English
// defaults, plus the renderings the tests compare against.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "manager_test_access.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/xml_document.h"

namespace glyphdeck::testing {

inline constexpr const char16_t* kLearnMoreLink = u"https://help.example/go/apps_install_hd_error";

class DeploymentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const HostInterface functions = host.hostInterface();
        manager.wire(kArgs, &functions);
        PanelTexts edited = *internals(manager).texts;
        edited.checkingForUpdateText = u"Checking for update";
        edited.updateHXComponentsProgressHeaderText = u"Halcyra update in progress";
        edited.updateHXComponentsProgressDescText = u"Please wait...";
        edited.updateHXComponentsErrorHeaderText =
            u"Error updating Halcyra.<br/>Please click the error icon ({0}) for more information.";
        edited.updateHXComponentsHeaderText =
            u"Update pending for Halcyra.<br/>Please click \"Proceed\" button on the blue bar<br/>above to "
            u"update & "
            u"acess the Glyphdeck.";
        edited.learnMoreText = u"Learn More";
        edited.errorCodeText = u"Error Code:";
        edited.learnMoreLinkText = kLearnMoreLink;
        edited.updateNowText = u"Update Now";
        edited.retryText = u"Retry";
        edited.progressPercentageText = u"{0}%";
        manager.publishTexts(std::move(edited));
    }

    // A FinalizeSyncWorkflow payload "<data>" with the given children, written as given.
    static std::u16string data(const std::vector<std::pair<std::u16string, std::u16string>>& children) {
        std::u16string text = u"<data>";
        for (const auto& [name, value] : children)
            text += u"<" + name + u">" + value + u"</" + name + u">";
        return text + u"</data>";
    }

    AnswerResult finalize(const std::u16string& payload) {
        AppletMessage message;
        message.messageName = u"FinalizeSyncWorkflow";
        message.payload = payload;
        return manager.FinalizeSyncWorkflow(message);
    }
    AnswerResult event(const std::u16string& eventType, const std::u16string& selfUpdate = u"false") {
        return finalize(data({{u"eventType", eventType}, {u"selfupdate", selfUpdate}}));
    }
    AnswerResult initSync() { return manager.InitSyncWorkflow(AppletMessage()); }

    // "status Success", or "text [...]" when the handler set no status.
    static std::u16string answerOf(const AnswerResult& answer) {
        return answer.status != nullptr ? u"status " + std::u16string(answer.status)
                                        : u"text [" + answer.text + u"]";
    }

    // The names of the messages sent since the last clear, blank-separated.
    std::u16string sentNames() const {
        std::u16string names;
        for (const SentRecord& record : host.sent())
            names += (names.empty() ? u"" : u" ") + record.messageName;
        return names;
    }

    // Every message sent since the last clear: its route, then its payload, one per line.
    std::u16string transcript() const {
        std::u16string text;
        for (const SentRecord& record : host.sent())
            text += record.route() + u" " + record.payload + u"\n";
        return text;
    }

    // The log lines since the last clear, one per line.
    std::u16string logText() const {
        std::u16string text;
        for (const LoggedLine& line : log.logged())
            text += line.render() + u"\n";
        return text;
    }

    // The deployment screen kind of the last screen sent, or "-" when none went out.
    std::u16string lastScreenKind() const {
        const std::vector<SentRecord> sent = host.sent();
        for (auto record = sent.rbegin(); record != sent.rend(); ++record) {
            if (record->messageName != u"ShowSyncPackageInstallUpdateErrorScreen")
                continue;
            XmlDocument screen;
            std::u16string kind;
            screen.loadXml(record->payload);
            screen.getNodeText(u"//message/deploymentState", kind);
            return kind;
        }
        return u"-";
    }

    LogCapture log;
    RecordingHost host;
    SerifonMessageManager manager{WorkerTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(20)}};
};

}  // namespace glyphdeck::testing
