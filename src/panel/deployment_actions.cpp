// What the deployment screens' buttons and link do, and the pin and tray badge that ask the user to act
// on the package workflow. Host threads only; panelVisible and deploymentState are read under
// messengerLock, which is released before anything is sent.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kLearnMoreClickedEvent = u"QHXN_ASSETS_LEARN_MORE_CLICKED";
constexpr const char16_t* kRetryClickedEvent = u"QHXN_ASSETS_RETRY_CLICKED";
constexpr const char16_t* kUpdateClickedEvent = u"QHXN_ASSETS_UPDATE_CLICKED";

// The launcher installs the synchronisation service's package without asking the user.
std::u16string buildInstallRequest() {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<request/>");
    appendTextElement(root, "sapcode", ids::kTandrel);
    appendTextElement(root, "silent-mode", u"true");
    return document.toXmlString();
}

// Hiding a pin is a message of its own, with shouldShow false, not the absence of one.
std::u16string buildPinMessage(const std::u16string& pinType, bool show) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<message/>");
    appendTextElement(root, "type", pinType);
    appendTextElement(root, "shouldShow", show ? u"true" : u"false");
    return document.toXmlString();
}

}  // namespace

AnswerResult SerifonMessageManager::OnLearnMoreLinkClick(const std::u16string&) {
    // Without wiring there is no container client to open the link through, yet the click is still
    // reported below.
    if (wiring) {
        std::u16string ignored;
        wiring->containerClient.sendRequest(messengerLock, ignored, panel_ids::kLaunchXAMJumpURL,
                                            currentTexts()->learnMoreLinkText, {.flag0 = false});
    }
    sendAnalyticsEvent(kLearnMoreClickedEvent, {});
    return {u"", panel_ids::kSuccess};
}

// Serves both the retry and the update button: the install request is the same, and only the
// analytics event tells the two apart.
AnswerResult SerifonMessageManager::OnRetryUpdateButtonClick(const std::u16string&) {
    sendToAppletFlagged(panel_ids::kLaunchery, ids::kVersion1, panel_ids::kInstallApp, buildInstallRequest());
    // Copied before the two screen calls below, so the event follows the state found here.
    // InstallError gives the retry event, any other state the update event.
    bool installFailed = false;
    {
        platform::ScopedLock guard(messengerLock);
        installFailed = deployment.deploymentState == DeploymentState::InstallError;
    }
    sendAnalyticsEvent(installFailed ? kRetryClickedEvent : kUpdateClickedEvent, {});
    showAutoUpdateScreen();
    sendDeploymentScreen();
    return {};
}

AnswerResult SerifonMessageManager::OnOpenFolderButtonClick(const std::u16string&) {
    sendToApplet(panel_ids::kDocklet, ids::kVersion1, panel_ids::kOpenHXRFolder, u"");
    return {};
}

// A request to show is dropped while the panel is visible, but a request to hide is sent either
// way. With panelVisible true, Pin::show returns before a message is built, and Pin::hide sends
// shouldShow as false.
void SerifonMessageManager::setPinStatus(const std::u16string& pinType, Pin pin) {
    bool visible = false;
    {
        platform::ScopedLock guard(messengerLock);
        visible = view.panelVisible;
    }
    if (pin == Pin::show && visible)
        return;
    const std::u16string message = buildPinMessage(pinType, pin == Pin::show);
    logging::panel(logging::kInfo, u"Request to change %s status", pinType);
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kSetPinStatus, message);
}

void SerifonMessageManager::showNotificationIcon(const std::u16string& pinType) {
    setPinStatus(pinType, Pin::show);
    // Read again because setPinStatus returns nothing and sends without the lock, so a message
    // served meanwhile may have changed the visibility.
    bool visible = false;
    {
        platform::ScopedLock guard(messengerLock);
        visible = view.panelVisible;
    }
    if (visible || !wiring)
        return;
    // Just kShowBadgePin selects the badge; every other pin type gets the sync error icon.
    wiring->containerClient.changeNotificationIcon(
        messengerLock, {.iconType = pinType == panel_ids::kShowBadgePin ? NotificationIconType::Badge
                                                                        : NotificationIconType::SyncError});
}

void SerifonMessageManager::clearNotificationIcon() {
    // Needs no visibility test, since setPinStatus lets a hide through regardless. Only the badge
    // pin is hidden, while the icon is set to Normal whichever one was showing.
    setPinStatus(panel_ids::kShowBadgePin, Pin::hide);
    if (wiring)
        wiring->containerClient.changeNotificationIcon(messengerLock,
                                                       {.iconType = NotificationIconType::Normal});
}

}  // namespace glyphdeck
