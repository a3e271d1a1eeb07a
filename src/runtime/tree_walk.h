// The node interface of the XML layer's two kinds of tree, a parsed document's nodes (XmlNode) and a
// plain tree's (PlainXmlNode), and document-order walks over either, so that the font reader is
// written once. The walks take no recursion, so deep documents are safe.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

#include "runtime/plain_xml_tree.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

// What a walk needs: a handle that reads as false when null, on a node with a parent, a first child
// and a next sibling (each the null handle when absent).
template <class Node>
concept TreeNode = std::regular<Node> && requires(const Node node) {
    static_cast<bool>(node);
    { node.parent() } -> std::same_as<Node>;
    { node.first_child() } -> std::same_as<Node>;
    { node.next_sibling() } -> std::same_as<Node>;
};

// What the font reader reads of a node: its name (empty for a text or the document), compared with an
// ASCII name; an identity within its tree; whether it holds text alone; its own text as parsed and as
// after a round trip through the writer and the parser; a child element by name. Each operation gives
// on a plain tree what it gives on the parser's tree of the same text.
template <class Node>
concept ReadableTreeNode = TreeNode<Node> &&
    requires(const Node node, const char* name, std::u16string& out) {
    { sameName(node.name(), name) } -> std::same_as<bool>;
    { hasName(node, name) } -> std::same_as<bool>;
    { node.internal_object() } -> std::convertible_to<const void*>;
    { holdsOnlyText(node) } -> std::same_as<bool>;
    readOwnText(node, out);
    { readReparsedOwnText(node, out) } -> std::same_as<bool>;
    { childElement(node, name) } -> std::same_as<Node>;
};

static_assert(ReadableTreeNode<XmlNode>);
static_assert(ReadableTreeNode<PlainXmlNode>);

// The node after node's own subtree in document order within scope's subtree; null after the last.
template <TreeNode Node>
Node nextAfterSubtree(Node node, std::type_identity_t<Node> scope) {
    for (; node && node != scope; node = node.parent()) {
        if (Node sibling = node.next_sibling())
            return sibling;
    }
    return {};
}

// The node after node in document order within scope's subtree (scope excluded); null after the last.
template <TreeNode Node>
Node nextInSubtree(Node node, std::type_identity_t<Node> scope) {
    if (Node child = node.first_child())
        return child;
    return nextAfterSubtree(node, scope);
}

}  // namespace glyphdeck
