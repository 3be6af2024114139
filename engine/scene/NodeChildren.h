#pragma once

#include "engine/util/SortedCollection.h"

#include <memory>

namespace tarvel2d {

class Node;

// A node's children sorted by ascending layer; equal layers keep the order they were added in.
class NodeChildren : public SortedCollection<std::shared_ptr<Node>> {
public:
    NodeChildren();
    // By identity.
    bool Remove(const std::shared_ptr<Node>& node) override;
    bool Remove(const Node* node);
};

// 0 only for the same node, +1 when a's layer is greater, otherwise -1: a new child lands after
// every child of its layer.
struct NodeComparer {
    static int Compare(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b);
};

} // namespace tarvel2d
