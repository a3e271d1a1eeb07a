#include "runtime/alert_with_list.h"

#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

XmlNode append(XmlNode parent, std::u16string_view name, std::u16string_view text = {}) {
    XmlNode child;
    appendChildWithText(name, text, parent, child);
    return child;
}

}  // namespace

std::u16string alertDialogTypeName(int32_t type) {
    switch (type) {
        case 0:
            return u"float";
        case 2:
            return u"modal_noTitle";
        case 3:
            return u"modal_noTitle_float";
        default:
            return u"modal";
    }
}

std::u16string alertIconTypeName(int32_t iconType) {
    switch (iconType) {
        case 1:
            return u"FontsError";
        case 2:
            return u"FilesError";
        case 4:
            return u"App";
        default:
            return u"AppsError";
    }
}

std::u16string buildAlertWithListXml(const AlertWithListData& data) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<AlertWithList/>");
    if (!root)
        return {};
    // The container reads the elements in this order, which is not the record's.
    append(root, u"type", alertDialogTypeName(data.type));
    append(root, u"title", data.title);
    append(root, u"heading", data.heading);
    append(root, u"subHeading", data.subHeading);
    append(root, u"picture", data.picture);
    append(root, u"linkText", data.linkText);
    append(root, u"iconType", alertIconTypeName(data.iconType));
    append(root, u"onActionMessage", data.onActionMessage);
    append(root, u"sendViaMainThread", data.sendViaMainThread ? u"true" : u"false");
    append(root, u"context", data.context);
    const XmlNode clientInfo = append(root, u"ActionReceiverClientInfo");
    append(clientInfo, u"id", data.clientInfo.id);
    append(clientInfo, u"version", data.clientInfo.version);
    append(clientInfo, u"instanceId", data.clientInfo.instanceId);
    append(root, u"okText", data.okText);
    append(root, u"cancelText", data.cancelText);
    append(root, u"tertiatyButtonText", data.tertiatyButtonText);
    const XmlNode messages = append(root, u"messages");
    for (const AlertMessage& item : data.messages) {
        const XmlNode message = append(messages, u"message");
        append(message, u"heading", item.heading);
        append(message, u"subHeading", item.subHeading);
        append(message, u"linkText", item.linkText);
        append(message, u"iconType", item.iconType != 0 ? u"warning" : u"none");
        append(message, u"context", item.context);
        append(message, u"onActionMessage", item.onActionMessage);
    }
    std::u16string payload;
    document.toXmlString(payload);
    return payload;
}

}  // namespace glyphdeck
