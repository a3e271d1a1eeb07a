/*
 * Turns a screen record into XML text; the kind and the two flags are always written, and the rest
 * depends on which texts are filled in.
 */
#include "panel/deployment_screen.h"

#include "panel/panel_vocabulary.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

std::u16string buildDeploymentScreenXml(const DeploymentScreen& screen) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<message/>");
    // The UI module reads the elements in this order, which is not the record's.
    appendTextElement(root, "deploymentState", screen.kind);
    if (!screen.header.empty())
        appendTextElement(root, "header", screen.header);
    if (!screen.desc.empty())
        appendTextElement(root, "desc", screen.desc);
    appendTextElement(root, "showSpinner", screen.showSpinner ? u"true" : u"false");
    appendTextElement(root, "showError", screen.showError ? u"true" : u"false");
    // A button's text alone decides: a click handler without a text is dropped, and a secondary
    // text is dropped too when the primary text is empty.
    if (!screen.primary.text.empty()) {
        appendTextElement(root, "primaryButtonText", screen.primary.text);
        appendTextElement(root, "primaryButtonClickHandler", screen.primary.clickHandler);
        if (!screen.secondary.text.empty()) {
            appendTextElement(root, "secondaryButtonText", screen.secondary.text);
            // XML names are case-sensitive, so the capital S is part of the message format.
            appendTextElement(root, "SecondaryButtonClickHandler", screen.secondary.clickHandler);
        }
    }
    if (!screen.hyperlink.empty()) {
        appendTextElement(root, "hyperlink", screen.hyperlink);
        // The record holds just the link's text; the handler is always this one.
        appendTextElement(root, "HyperlinkClickHandler", panel_ids::kLearnMoreClick);
    }
    if (!screen.progress.empty())
        appendTextElement(root, "progress", screen.progress);
    return document.toXmlString();
}

}  // namespace glyphdeck
