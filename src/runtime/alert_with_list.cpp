/*
 * Turns one AlertWithListData record into the XML text of an alert dialog. The two name functions
 * translate the enums into the words the document uses, and buildAlertWithListXml calls them while
 * it appends elements one after another under a single root. Nothing is kept between calls, since
 * the document lives only as long as the build.
 */
#include "runtime/alert_with_list.h"

#include "runtime/xml_document.h"

namespace glyphdeck {
// Modal has no case of its own: it shares the default with values outside the enum, so a cast 9
// also gives "modal".
std::u16string alertDialogTypeName(AlertDialogType type) {
    switch (type) {
        case AlertDialogType::Float:
            return u"float";
        case AlertDialogType::ModalNoTitle:
            return u"modal_noTitle";
        case AlertDialogType::ModalNoTitleFloat:
            return u"modal_noTitle_float";
        default:
            return u"modal";
    }
}

std::u16string alertIconTypeName(AlertIconType iconType) {
    switch (iconType) {
        case AlertIconType::FontsError:
            return u"FontsError";
        case AlertIconType::FilesError:
            return u"FilesError";
        case AlertIconType::App:
            return u"App";
        default:
            return u"AppsError";
    }
}

std::u16string buildAlertWithListXml(const AlertWithListData& data) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<AlertWithList/>");
    // Without a root there is nothing to append to, so the caller gets an empty string instead of
    // a partial document.
    if (!root)
        return {};
    // The container reads the elements in this order, which is not the record's.
    appendTextElement(root, "type", alertDialogTypeName(data.type));
    appendTextElement(root, "title", data.title);
    appendTextElement(root, "heading", data.heading);
    appendTextElement(root, "subHeading", data.subHeading);
    appendTextElement(root, "picture", data.picture);
    appendTextElement(root, "linkText", data.linkText);
    appendTextElement(root, "iconType", alertIconTypeName(data.iconType));
    appendTextElement(root, "onActionMessage", data.onActionMessage);
    appendTextElement(root, "sendViaMainThread", data.sendViaMainThread ? u"true" : u"false");
    appendTextElement(root, "context", data.context);
    // The empty text makes a plain parent element; the returned node is what the three client
    // fields are attached to.
    const XmlNode clientInfo = appendTextElement(root, "ActionReceiverClientInfo", u"");
    appendTextElement(clientInfo, "id", data.clientInfo.id);
    appendTextElement(clientInfo, "version", data.clientInfo.version);
    appendTextElement(clientInfo, "instanceId", data.clientInfo.instanceId);
    appendTextElement(root, "okText", data.okText);
    appendTextElement(root, "cancelText", data.cancelText);
    appendTextElement(root, "tertiatyButtonText", data.tertiatyButtonText);
    const XmlNode messages = appendTextElement(root, "messages", u"");
    // Items keep the order of the vector. With no items the messages element is still there,
    // without children.
    for (const AlertMessage& item : data.messages) {
        const XmlNode message = appendTextElement(messages, "message", u"");
        appendTextElement(message, "heading", item.heading);
        appendTextElement(message, "subHeading", item.subHeading);
        appendTextElement(message, "linkText", item.linkText);
        // The item's number is tested only against zero, so 1, 2 and -1 all give "warning".
        appendTextElement(message, "iconType", item.iconType != 0 ? u"warning" : u"none");
        appendTextElement(message, "context", item.context);
        appendTextElement(message, "onActionMessage", item.onActionMessage);
    }
    return document.toXmlString();
}

}  // namespace glyphdeck
