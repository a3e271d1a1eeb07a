/*
 * Turns a request record into XML text, appending the elements in a fixed order under an empty
 * request root.
 */
#include "panel/agent_request.h"

#include "runtime/xml_document.h"

namespace glyphdeck {

std::u16string buildAgentRequestXml(const AgentRequest& request) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<request></request>");
    appendTextElement(root, "type", request.type);
    appendTextElement(root, "requestId", request.requestId);
    // Presence decides, not content: an optional holding an empty text still gets its element.
    if (request.fontId)
        appendTextElement(root, "fontId", *request.fontId);
    if (request.syncStatus) {
        const XmlNode preferences = appendTextElement(root, "preferences", u"");
        appendTextElement(preferences, "syncStatus", *request.syncStatus);
    }
    return document.toXmlString();
}

}  // namespace glyphdeck
