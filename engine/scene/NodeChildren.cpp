/*
 * Keeps a node's children ordered by layer through NodeComparer, but removes them by pointer
 * identity, because the comparer never calls two distinct nodes equal.
 */
#include "engine/scene/NodeChildren.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace tarvel2d {

int NodeComparer::Compare(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
    if (a == b) {
        return 0;
    }
    return a->Layer() > b->Layer() ? 1 : -1;
}

NodeChildren::NodeChildren() : SortedCollection<std::shared_ptr<Node>>(0, &NodeComparer::Compare) {}

bool NodeChildren::Remove(const std::shared_ptr<Node>& node) {
    return Remove(node.get());
}

// This is a linear scan; a node that is not a child returns false and leaves the list untouched.
bool NodeChildren::Remove(const Node* node) {
    auto& items = Items();
    auto found =
        std::find_if(items.begin(), items.end(), [node](const auto& item) { return item.get() == node; });
    if (found == items.end()) {
        return false;
    }
    items.erase(found);
    return true;
}

} // namespace tarvel2d
