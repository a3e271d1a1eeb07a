#include "runtime/localization_requests.h"

#include "runtime/applet_message_manager.h"
#include "runtime/log.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The <localize> payload; with a text, it also carries localizeData/data.
std::u16string buildLocalizePayload(const AppletMessageManager& manager, const std::u16string* text) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<localize></localize>");
    appendTextElement(root, "appletID", ids::kPanelBl);
    appendTextElement(root, "appletVersion", ids::kVersion1);
    appendTextElement(root, "path", manager.getAppletDir() + u"\\resource\\Dictionary");
    if (text != nullptr) {
        const XmlNode localize = appendTextElement(root, "localizeData", u"");
        appendTextElement(localize, "data", *text);
    }
    return document.toXmlString();
}

std::u16string sendToLocManager(const AppletMessageManager& manager, const std::u16string& name,
                                const std::u16string& payload) GD_EXCLUDES(manager.messengerLock) {
    AppletMessage request;
    request.receiverType = ids::kAppletReceiver;
    request.receiverId = ids::kLocManager;
    request.receiverVersion = ids::kVersion1;
    request.messageName = name;
    request.payload = payload;
    return hostSend(manager.getHostInterface(), request);
}

}  // namespace

std::u16string getLocaleForApplet(const AppletMessageManager& manager) {
    logging::panel(logging::kDetail, u"Inside getLocaleForApplet");
    const std::u16string answer =
        sendToLocManager(manager, ids::kGetLocaleForApplet, buildLocalizePayload(manager, nullptr));
    logging::panel(logging::kInfo, u"Locale Used for applet: %s", answer);
    return answer.empty() ? std::u16string(u"en_US") : answer;
}

std::u16string localizeData(const AppletMessageManager& manager, const std::u16string& keyAndDefault) {
    const std::u16string answer =
        sendToLocManager(manager, ids::kLocalizeData, buildLocalizePayload(manager, &keyAndDefault));
    if (answer == u"<undefined/>")
        return u"Undefined";
    XmlDocument document;
    document.loadXml(answer);
    std::u16string text;
    document.getNodeText(u"//localizedData/data", text);
    return text.empty() ? std::u16string(u"Undefined") : text;
}

}  // namespace glyphdeck
