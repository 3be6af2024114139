#pragma once

#include "engine/input/IClickableNode.h"
#include "engine/input/ITouchListener.h"
#include "engine/util/ForEachCollection.h"
#include "engine/util/Pool.h"

#include <map>
#include <utility>
#include <vector>

namespace tarvel2d {

class TouchController;

// Offers touches to the clickable nodes under them, lower ClickablePriority first. Clickable
// nodes join their priority's group while they are on stage.
//
// Each node is kept alive while it is called (shared-owned nodes through their own weak
// reference), and a node destroyed during a dispatch, which forgets itself here on its way out,
// is not called by the rest of that dispatch.
class SpriteClicksListener : public ITouchListener {
public:
    using NodeList = std::vector<IClickableNode*>;
    using Group = ForEachCollection<IClickableNode*>;

    // Registers itself with the controller at priority 0.
    explicit SpriteClicksListener(TouchController& touches);
    ~SpriteClicksListener() override;
    SpriteClicksListener(const SpriteClicksListener&) = delete;
    SpriteClicksListener& operator=(const SpriteClicksListener&) = delete;

    TouchController& Touches() const { return touches_; }

    // The group of the node's ClickablePriority, made on first use.
    Group& GetOrCreatePriorityList(IClickableNode& node);
    // Takes the node out of its group (a group being walked lets it go after the walk).
    void RemoveFromGroups(IClickableNode& node);
    // For a node that is going away: out of its group and out of the holders of live touches.
    void Forget(IClickableNode& node);

    bool TouchBegin(Touch& touch) override;
    bool TouchMove(Touch& touch) override;
    void TouchEnd(Touch& touch) override;

private:
    // Counts the dispatches under way; the nodes forgotten meanwhile are dropped when the last ends.
    class DispatchScope {
    public:
        explicit DispatchScope(SpriteClicksListener& listener);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        SpriteClicksListener& listener_;
    };

    NodeList* FindHolders(const Touch* touch) const;
    bool IsGone(const IClickableNode* node) const;
    static Pool<NodeList>& ListPool();

    TouchController& touches_;
    std::map<int, Group> groups_;
    std::vector<Group*> groupScratch_;
    NodeList nodeScratch_;
    std::vector<std::pair<Touch*, NodeList*>> holders_;
    // Nodes destroyed during the dispatches under way.
    NodeList gone_;
    int dispatchDepth_ = 0;
};

} // namespace tarvel2d
