// Document-order walks for both kinds of the XML layer's trees: a parsed document's nodes and a plain
// tree's. Node is any handle with parent(), first_child() and next_sibling() that reads as false when
// null. The walks take no recursion, so deep documents are safe.
#pragma once

#include <type_traits>

namespace glyphdeck {

// The node after node's own subtree in document order within scope's subtree; null after the last.
template <class Node>
Node nextAfterSubtree(Node node, std::type_identity_t<Node> scope) {
    for (; node && node != scope; node = node.parent()) {
        if (Node sibling = node.next_sibling())
            return sibling;
    }
    return {};
}

// The node after node in document order within scope's subtree (scope excluded); null after the last.
template <class Node>
Node nextInSubtree(Node node, std::type_identity_t<Node> scope) {
    if (Node child = node.first_child())
        return child;
    return nextAfterSubtree(node, scope);
}

}  // namespace glyphdeck
