// Both kinds of tree rendered as text, so that a plain tree and the parser's tree of the same text
// compare as two strings: what they hold, and what the XML layer writes of each element.
#pragma once

#include <string>

#include "runtime/plain_xml_tree.h"
#include "runtime/tree_walk.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

// The tree below node as one text: elements with their names, texts, and anything else by its kind.
inline std::u16string render(XmlNode node) {
    std::u16string out;
    for (XmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            out += u"<" + nodeName(child) + u">" + render(child) + u"</>";
        } else if (child.type() == pugi::node_pcdata) {
            std::u16string text;
            readOwnText(child, text);
            out += u"[" + text + u"]";
        } else {
            out += u"{other}";
        }
    }
    return out;
}

inline std::u16string render(PlainXmlNode node) {
    std::u16string out;
    if (!node.text().empty())
        out += u"[" + std::u16string(node.text()) + u"]";
    for (PlainXmlNode child = node.first_child(); child; child = child.next_sibling())
        out += u"<" + std::u16string(child.name()) + u">" + render(child) + u"</>";
    return out;
}

// Every element of both trees written as nodeToXmlString writes it, in document order.
inline std::u16string writeEach(XmlNode node) {
    std::u16string out;
    for (XmlNode at = node.first_child(); at; at = nextInSubtree(at, node)) {
        std::u16string text;
        if (at.type() == pugi::node_element && nodeToXmlString(at, text))
            out += text + u"\n";
    }
    return out;
}

inline std::u16string writeEach(PlainXmlNode node) {
    std::u16string out;
    for (PlainXmlNode at = node.first_child(); at; at = nextInSubtree(at, node)) {
        std::u16string text;
        nodeToXmlString(at, text);
        out += text + u"\n";
    }
    return out;
}

}  // namespace glyphdeck
