// The install and self-update workflow of the synchronisation package as the UI module sees it: the
// deployment event table, the screen each event shows, and the re-issue of that screen when the UI
// module starts again. Host threads only; the worker touches none of these members, but several host
// threads may, so they are read and written under messengerLock and never held across a send.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The result of getNodeText is dropped, so a node that isn't found is not reported: the caller
// gets text as it stands, and it starts out empty.
std::u16string readText(const XmlDocument& document, std::u16string_view xpath) {
    std::u16string text;
    document.getNodeText(xpath, text);
    return text;
}

// Only the first marker is filled: a progress value that itself holds "{0}" stays as it came.
std::u16string progressText(std::u16string text, const std::u16string& progress) {
    // With text "{0}% done" and progress "45" the marker is found at 0 and its three characters
    // give way to "45", so "45% done" comes back. A text without the marker is returned unchanged.
    const size_t marker = text.find(u"{0}");
    if (marker != std::u16string::npos)
        text.replace(marker, 3, progress);
    return text;
}

// A stored SelfUpdate screen is the start screen without a spinner: the user has to act on it.
bool asksUserToUpdate(const std::u16string& screen) {
    // A screen that doesn't load as XML counts as not asking, since the node is read only after a
    // successful load.
    XmlDocument document;
    return document.loadXml(screen) && readText(document, u"//message/showSpinner") == u"false";
}

}  // namespace

// The keys are matched exactly, case and hyphen included. DeploymentState::None has no key, so no
// message can select it.
std::map<std::u16string, DeploymentState> SerifonMessageManager::initDeploymentStates() {
    return {
        {u"Waiting", DeploymentState::Waiting},
        {u"Install-Start", DeploymentState::InstallStart},
        {u"Install-Progress", DeploymentState::InstallProgress},
        {u"Install-Error", DeploymentState::InstallError},
        {u"Update-Start", DeploymentState::UpdateStart},
        {u"Update-Progress", DeploymentState::UpdateProgress},
        {u"Update-Error", DeploymentState::UpdateError},
    };
}

AnswerResult SerifonMessageManager::InitSyncWorkflow(const AppletMessage&) {
    logging::panel(logging::kInfo, u"Inside: InitSyncWorkflow. Starting/Continue syncing activity");
    {
        // The whole record is replaced in one step, so the stored screen, the state and
        // freezePanel of an earlier run go together. The block ends before the send below, which
        // must not run under the lock.
        platform::ScopedLock guard(messengerLock);
        deployment = {};
    }
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kHideCurrentScreen, u"");
    clearNotificationIcon();
    return {};
}

// Turns one deployment event into a stored screen, sends that screen, then records the state. A
// payload that doesn't load is answered with kUndefined and changes nothing.
AnswerResult SerifonMessageManager::FinalizeSyncWorkflow(const AppletMessage& message) {
    XmlDocument document;
    if (!document.loadXml(message.payload))
        return {u"", panel_ids::kUndefined};
    logging::panel(logging::kInfo, u"Inside: FinalizeSyncWorkflow:%s", message.payload);

    // Only the exact text "false" leaves the flag alone; a missing freezepanel node freezes the
    // panel too. This comes before the event is checked, so the flag stays set even when a return
    // below ends the call.
    if (readText(document, u"//data/freezepanel") != u"false") {
        platform::ScopedLock guard(messengerLock);
        deployment.freezePanel = true;
    }

    std::u16string selfUpdate;
    std::u16string eventType;
    // A message lacking either node carries no deployment event: it is answered as a success, with
    // the stored screen and state untouched.
    if (!document.getNodeText(u"//data/selfupdate", selfUpdate) ||
        !document.getNodeText(u"//data/eventType", eventType))
        return {u"", panel_ids::kSuccess};
    const auto found = deploymentStates.find(eventType);
    if (found == deploymentStates.end())
        return {u"", panel_ids::kUndefined};
    const DeploymentState state = found->second;

    // One snapshot of the texts serves the whole switch, and holding the pointer keeps it alive
    // while the screens are built.
    const std::shared_ptr<const PanelTexts> shown = currentTexts();
    switch (state) {
        // The cases only store their screen; the one send for all of them follows the switch.
        case DeploymentState::Waiting:
            ShowSyncPackageInstallUpdateErrorScreen(
                {.kind = u"Waiting", .header = shown->checkingForUpdateText, .showSpinner = true});
            break;
        case DeploymentState::InstallProgress:
        case DeploymentState::UpdateProgress:
            ShowSyncPackageInstallUpdateErrorScreen({
                .kind = u"Progress",
                .header = shown->updateHXComponentsProgressHeaderText,
                .desc = shown->updateHXComponentsProgressDescText,
                .showSpinner = true,
                .progress =
                    progressText(shown->progressPercentageText, readText(document, u"//data/progress")),
            });
            break;
        case DeploymentState::InstallError:
        case DeploymentState::UpdateError: {
            // The code is optional. With errorCodeText "Error:" and code "12" the description
            // reads "Error: 12"; without a code both the description and the hyperlink stay empty.
            const std::u16string errorCode = readText(document, u"//data/errorCode");
            const bool hasCode = !errorCode.empty();
            showNotificationIcon(panel_ids::kShowBadgePin);
            ShowSyncPackageInstallUpdateErrorScreen({
                .kind = u"Error",
                .header = shown->updateHXComponentsErrorHeaderText,
                .desc = hasCode ? shown->errorCodeText + u" " + errorCode : u"",
                .primary = {.text = shown->retryText, .clickHandler = panel_ids::kRetryUpdateClick},
                .showError = true,
                .hyperlink = hasCode ? shown->learnMoreText : u"",
            });
            break;
        }
        case DeploymentState::InstallStart:
        case DeploymentState::UpdateStart:
            // Any value other than "true" takes the automatic path. The SelfUpdate screen leaves
            // showSpinner unset, and asksUserToUpdate later tells the two screens apart by that
            // field.
            if (selfUpdate == u"true") {
                showNotificationIcon(panel_ids::kShowBadgePin);
                ShowSyncPackageInstallUpdateErrorScreen({
                    .kind = u"SelfUpdate",
                    .header = shown->updateHXComponentsHeaderText,
                    .primary = {.text = shown->updateNowText, .clickHandler = panel_ids::kRetryUpdateClick},
                });
            } else {
                clearNotificationIcon();
                showAutoUpdateScreen();
            }
            break;
        case DeploymentState::None:  // no event type maps to it
            break;
    }
    sendDeploymentScreen();

    // refreshDeploymentScreen chooses by this state whether to show the badge again.
    platform::ScopedLock guard(messengerLock);
    deployment.deploymentState = state;
    return {u"", panel_ids::kSuccess};
}

// Despite the name nothing is shown here: the XML is built and logged outside the lock, then
// stored for sendDeploymentScreen, replacing the previous screen. The move comes last because the
// log line still needs the text.
void SerifonMessageManager::ShowSyncPackageInstallUpdateErrorScreen(const DeploymentScreen& screen) {
    std::u16string message = buildDeploymentScreenXml(screen);
    logging::panel(logging::kInfo, u"Inside: ShowSyncPackageInstallUpdateErrorScreen: setting in set :%s",
                   message);
    platform::ScopedLock guard(messengerLock);
    deployment.lastDeploymentScreen = std::move(message);
}

void SerifonMessageManager::showAutoUpdateScreen() {
    const std::shared_ptr<const PanelTexts> shown = currentTexts();
    ShowSyncPackageInstallUpdateErrorScreen({.kind = u"AutoUpdate",
                                             .header = shown->updateHXComponentsProgressHeaderText,
                                             .desc = shown->updateHXComponentsProgressDescText,
                                             .showSpinner = true});
}

// Sends a copy of the stored screen, so the lock is free during the send. An empty one means there
// is no screen, and nothing goes out.
void SerifonMessageManager::sendDeploymentScreen() {
    std::u16string screen;
    {
        platform::ScopedLock guard(messengerLock);
        screen = deployment.lastDeploymentScreen;
    }
    if (!screen.empty())
        sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kShowDeploymentErrorScreen, screen);
}

void SerifonMessageManager::refreshDeploymentScreen() {
    DeploymentState state = DeploymentState::None;
    std::u16string screen;
    {
        // State and screen are copied under one lock, so no other thread can change one between
        // the two reads.
        platform::ScopedLock guard(messengerLock);
        state = deployment.deploymentState;
        screen = deployment.lastDeploymentScreen;
    }
    switch (state) {
        case DeploymentState::None:
            return;
        case DeploymentState::Waiting:
        case DeploymentState::InstallProgress:
        case DeploymentState::UpdateProgress:
            break;
        case DeploymentState::InstallError:
        case DeploymentState::UpdateError:
            showNotificationIcon(panel_ids::kShowBadgePin);
            break;
        case DeploymentState::InstallStart:
        case DeploymentState::UpdateStart:
            // The start states don't say whether the user must act, as SelfUpdate and AutoUpdate
            // screens are both stored under them, so the stored XML decides about the badge.
            if (asksUserToUpdate(screen))
                showNotificationIcon(panel_ids::kShowBadgePin);
            break;
    }
    // The screen is read afresh here, so one stored since the copy above is the one sent; the copy
    // serves only the badge decision.
    sendDeploymentScreen();
}

}  // namespace glyphdeck
