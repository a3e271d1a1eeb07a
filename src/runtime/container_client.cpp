#include "runtime/container_client.h"

#include "runtime/module_ids.h"
#include "runtime/secret_text.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

ContainerClient::ContainerClient(ContainerClientIds ids, const HostFunctions* sendSlot, bool hasClientInfo)
    : ids(std::move(ids)), sendSlot(sendSlot), withClientInfo(hasClientInfo) {}

void ContainerClient::sendRequest(const platform::ReentrantLock&, std::u16string& answer,
                                  const std::u16string& name, const std::u16string& payload,
                                  ContainerRequestFlags flags) const {
    AppletMessage message = request(name, flags);
    message.payload = payload;
    answer = hostSend(sendSlot, message);
}

void ContainerClient::sendSecretRequest(const platform::ReentrantLock&, std::u16string& answer,
                                        const std::u16string& name, const std::u16string& payload,
                                        ContainerRequestFlags flags) const {
    AppletMessage message = request(name, flags);
    const ScopedWipe wipeCopy(message.payload);
    message.payload = payload;
    answer = hostSend(sendSlot, message);
}

AppletMessage ContainerClient::request(const std::u16string& name, ContainerRequestFlags flags) const {
    AppletMessage message;
    message.receiverId =
        flags.useAltReceiver && !ids.altReceiverId.empty() ? ids.altReceiverId : ids.receiverId;
    message.receiverVersion = ids.receiverVersion;
    message.receiverType = ids.receiverType.empty() ? std::u16string(ids::kAppletReceiver) : ids.receiverType;
    message.senderId = ids.senderId;
    message.senderVersion = ids.senderVersion;
    message.senderInstanceId = ids.senderInstanceId;
    message.messageName = name;
    message.flag0 = flags.flag0 ? 1 : 0;
    message.flag2 = flags.flag2 ? 1 : 0;
    return message;
}

bool ContainerClient::showProxyDialog(const platform::ReentrantLock& stateLock) const {
    std::u16string answer;
    sendRequest(stateLock, answer, ids::kShowProxyDialog, u"<container/>", {.flag0 = true});
    return answer == u"true";
}

bool ContainerClient::changeNotificationIcon(const platform::ReentrantLock&,
                                             const NotificationIconData& data) const {
    return sendIcon(data);
}

bool ContainerClient::changeNotificationIconHoldingLock(const platform::ReentrantLock&,
                                                        const NotificationIconData& data) const {
    return sendIcon(data);
}

bool ContainerClient::sendIcon(const NotificationIconData& data) const {
    AppletMessage message = request(ids::kChangeNotificationIcon, {.flag0 = true});
    message.payload = buildNotificationIconXml(data);
    return hostSend(sendSlot, message) == u"true";
}

void ContainerClient::getClientInfo(std::array<std::u16string, 3>& info) const {
    info = {ids.senderId, ids.senderVersion, ids.senderInstanceId};
}

std::u16string notificationIconTypeName(NotificationIconType iconType) {
    switch (iconType) {
        case NotificationIconType::Sync:
            return u"sync";
        case NotificationIconType::SyncError:
            return u"syncerror";
        case NotificationIconType::Badge:
            return u"badge";
        case NotificationIconType::SyncPaused:
            return u"syncpaused";
        case NotificationIconType::Offline:
            return u"offline";
        default:
            return u"normal";
    }
}

std::u16string buildNotificationIconXml(const NotificationIconData& data) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<NotificationIconData/>");
    if (!root)
        return {};
    appendTextElement(root, "iconType", notificationIconTypeName(data.iconType));
    appendTextElement(root, "showCount", data.showCount ? u"true" : u"false");
    appendTextElement(root, "count", intToWString(data.count));
    return document.toXmlString();
}

}  // namespace glyphdeck
