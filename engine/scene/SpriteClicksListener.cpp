/*
 * Routes touches from the controller to clickable nodes kept in groups by priority. TouchBegin
 * walks the groups in ascending key order and offers the touch to every enabled node under it
 * until the touch is marked handled. The nodes that accept become that touch's holders. TouchMove
 * and TouchEnd then reach only those holders. Nodes forgotten during a dispatch are listed in
 * gone_ and skipped until the outermost dispatch ends.
 */
#include "engine/scene/SpriteClicksListener.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchController.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeHitTest.h"

#include <algorithm>

namespace tarvel2d {

namespace {

bool IsUnder(IClickableNode& node, Vector2 point) {
    return IsNodeUnder(node.ClickNode(), node.Bounds(), point);
}

// The node's own reference, held while it is called; empty for a node that is not shared-owned,
// whose owner then answers for its life.
std::shared_ptr<Node> Hold(IClickableNode& node) {
    return node.ClickNode().weak_from_this().lock();
}

} // namespace

// One pool of holder lists, shared by every listener and made on first use.
Pool<SpriteClicksListener::NodeList>& SpriteClicksListener::ListPool() {
    static Pool<NodeList> pool;
    return pool;
}

SpriteClicksListener::DispatchScope::DispatchScope(SpriteClicksListener& listener) : listener_(listener) {
    ++listener_.dispatchDepth_;
}

SpriteClicksListener::DispatchScope::~DispatchScope() {
    // Only the outermost dispatch clears gone_, so a node forgotten inside a nested dispatch stays
    // skipped by the outer walk too.
    if (--listener_.dispatchDepth_ == 0) {
        listener_.gone_.clear();
    }
}

SpriteClicksListener::SpriteClicksListener(TouchController& touches) : touches_(touches) {
    groupScratch_.reserve(16);
    nodeScratch_.reserve(16);
    holders_.reserve(16);
    gone_.reserve(16);
    touches_.AddListener(this, 0);
}

SpriteClicksListener::~SpriteClicksListener() {
    // Each live touch's holder list goes back to the shared pool emptied.
    for (auto& [touch, nodes] : holders_) {
        nodes->clear();
        ListPool().Free(nodes);
    }
}

SpriteClicksListener::Group& SpriteClicksListener::GetOrCreatePriorityList(IClickableNode& node) {
    return groups_[node.ClickablePriority()];
}

void SpriteClicksListener::RemoveFromGroups(IClickableNode& node) {
    for (auto& [priority, group] : groups_) {
        group.Remove(&node);
    }
}

void SpriteClicksListener::Forget(IClickableNode& node) {
    RemoveFromGroups(node);
    // Erasing the node from every holder list keeps later TouchMove and TouchEnd calls from
    // reaching it.
    for (auto& [touch, nodes] : holders_) {
        std::erase(*nodes, &node);
    }
    // Outside a dispatch nothing is walking, so the removals above are enough.
    if (dispatchDepth_ > 0) {
        gone_.push_back(&node);
    }
}

bool SpriteClicksListener::IsGone(const IClickableNode* node) const {
    return std::find(gone_.begin(), gone_.end(), node) != gone_.end();
}

SpriteClicksListener::NodeList* SpriteClicksListener::FindHolders(const Touch* touch) const {
    for (const auto& [live, nodes] : holders_) {
        if (live == touch) {
            return nodes;
        }
    }
    return nullptr;
}

bool SpriteClicksListener::TouchBegin(Touch& touch) {
    DispatchScope scope(*this);
    // A pooled list collects the nodes that accept this touch.
    NodeList* taken = ListPool().New();
    taken->clear();
    // Groups made while walking wait for the next touch.
    groupScratch_.clear();
    // std::map iterates keys in ascending order, so priority 0 is offered before priority 5.
    for (auto& [priority, group] : groups_) {
        groupScratch_.push_back(&group);
    }
    for (Group* group : groupScratch_) {
        if (touch.Handled()) {
            break;
        }
        // Between BeginForEach and EndForEach, removals from the group wait until the walk ends,
        // which keeps this loop valid.
        group->BeginForEach();
        for (IClickableNode* node : *group) {
            if (touch.Handled()) {
                break;
            }
            if (IsGone(node) || !node->ClickNode().RootInteractionsEnabled() ||
                !IsUnder(*node, touch.Position())) {
                continue;
            }
            // Keeps a shared-owned node alive through its own TouchBegin, even if it drops its
            // last other owner there.
            std::shared_ptr<Node> held = Hold(*node);
            if (node->TouchBegin(touch)) {
                taken->push_back(node);
            }
        }
        group->EndForEach();
    }
    groupScratch_.clear();
    // A taker destroyed once it was let go holds nothing.
    std::erase_if(*taken, [this](const IClickableNode* node) { return IsGone(node); });
    if (taken->empty()) {
        ListPool().Free(taken);
        return false;
    }
    holders_.emplace_back(&touch, taken);
    return true;
}

bool SpriteClicksListener::TouchMove(Touch& touch) {
    NodeList* nodes = FindHolders(&touch);
    if (nodes == nullptr) {
        return true;
    }
    DispatchScope scope(*this);
    // Walks a copy, because handlers may call Forget, which erases from the live list.
    nodeScratch_.assign(nodes->begin(), nodes->end());
    for (IClickableNode* node : nodeScratch_) {
        if (touch.Handled()) {
            break;
        }
        if (IsGone(node)) {
            continue;
        }
        std::shared_ptr<Node> held = Hold(*node);
        // A node under the point gets TouchMove and a node off it gets TouchOut; a false result
        // from either drops it as a holder.
        const bool keeps = IsUnder(*node, touch.Position()) ? node->TouchMove(touch) : node->TouchOut(touch);
        if (!keeps) {
            // Removed after the walk, in one pass.
            auto it = std::find(nodes->begin(), nodes->end(), node);
            if (it != nodes->end()) {
                *it = nullptr;
            }
        }
    }
    std::erase(*nodes, nullptr);
    nodeScratch_.clear();
    return true;
}

void SpriteClicksListener::TouchEnd(Touch& touch) {
    auto it =
        std::find_if(holders_.begin(), holders_.end(), [&touch](const auto& e) { return e.first == &touch; });
    if (it == holders_.end()) {
        return;
    }
    DispatchScope scope(*this);
    NodeList* nodes = it->second;
    // The entry leaves holders_ and its list returns to the pool before any node is called, so a
    // Forget from a handler no longer finds it.
    holders_.erase(it);
    nodeScratch_.assign(nodes->begin(), nodes->end());
    nodes->clear();
    ListPool().Free(nodes);
    for (IClickableNode* node : nodeScratch_) {
        // Nodes whose root has interactions disabled get no TouchEnd, but they are still released
        // as holders.
        if (IsGone(node) || !node->ClickNode().RootInteractionsEnabled()) {
            continue;
        }
        std::shared_ptr<Node> held = Hold(*node);
        node->TouchEnd(touch);
    }
    nodeScratch_.clear();
}

} // namespace tarvel2d
