#include "runtime/local_config_client.h"

#include "runtime/applet_message_manager.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

LocalConfigClient::LocalConfigClient(const HostFunctions* sendSlot, LocalConfigClientIds ids)
    : sendSlot(sendSlot), ids(std::move(ids)) {}

void LocalConfigClient::sendRequest(const platform::ReentrantLock&, const std::u16string& name,
                                    const std::u16string& payload, std::u16string& answer) const {
    AppletMessage request;
    request.receiverType = ids::kAppletReceiver;
    request.receiverId = ids.receiverId;
    request.receiverVersion = ids.receiverVersion;
    request.senderId = ids.senderId;
    request.senderVersion = ids.senderVersion;
    request.senderInstanceId = ids.senderInstanceId;
    request.messageName = name;
    request.payload = payload;
    answer = hostSend(sendSlot, request);
}

bool LocalConfigClient::getLocalConfigXmlPath(const platform::ReentrantLock& stateLock,
                                              std::u16string& answer) const {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<z4prefs/>");
    if (!root)
        return false;
    appendTextElement(root, "appID", ids.appID);
    sendRequest(stateLock, ids::kGetLocalConfigXmlPath, document.toXmlString(), answer);
    return true;
}

bool LocalConfigClient::loadLocalConfig(const platform::ReentrantLock& stateLock) {
    std::u16string answer;
    getLocalConfigXmlPath(stateLock, answer);
    XmlDocument pathAnswer;
    std::u16string path;
    if (!pathAnswer.loadXml(answer) || !pathAnswer.getNodeText(u"//output", path) || path.empty())
        return false;

    XmlDocument config;
    if (!config.loadFile(path))
        return false;
    int count = 0;
    for (const XmlNode link : config.selectNodes(u"//Z4Config/redirections/hostRedirections/link", &count)) {
        std::u16string from;
        std::u16string to;
        if (!config.getNodeText(u"from", from, link) || !config.getNodeText(u"to", to, link))
            continue;
        if (from.empty() || to.empty())
            continue;
        hostRedirections.emplace(from, to);
    }
    return true;
}

void initLocalConfig(const AppletMessageManager& manager, std::unique_ptr<LocalConfigClient>& slot) {
    if (slot)
        return;
    slot = std::make_unique<LocalConfigClient>(
        manager.getHostInterface(),
        LocalConfigClientIds{ids::kPanelBl, ids::kVersion1, manager.getAppletInstanceId(), ids::kPrefs,
                             ids::kVersion1, u"com.quorvel.qhxn.fonts"});
    if (!slot->loadLocalConfig(manager.messengerLock))
        slot.reset();
}

std::u16string getHostFromUrl(const std::u16string& url) {
    if (url.empty())
        return {};
    const size_t separator = url.find_first_of(u":/");
    std::u16string rest;
    if (separator == std::u16string::npos) {
        rest = url;
    } else if (separator + 3 <= url.size()) {
        rest = url.substr(separator + 3);
    }
    return rest.substr(0, rest.find(u'/'));
}

}  // namespace glyphdeck
