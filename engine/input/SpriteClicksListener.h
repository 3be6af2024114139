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
    NodeList* FindHolders(const Touch* touch) const;
    static Pool<NodeList>& ListPool();

    TouchController& touches_;
    std::map<int, Group> groups_;
    std::vector<Group*> groupScratch_;
    NodeList nodeScratch_;
    std::vector<std::pair<Touch*, NodeList*>> holders_;
};

} // namespace tarvel2d
