#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/scene/Node.h"

namespace tarvel2d {

// A node that is a touch listener of the game's touch controller while it is on stage. It takes no
// touch itself, so touches go on to the listeners after it.
class ClickableLayer : public Node, public ITouchListener {
public:
    explicit ClickableLayer(int touchPriority = 0) : touchPriority_(touchPriority) {}
    ~ClickableLayer() override;

    int TouchPriority() const { return touchPriority_; }

    bool TouchBegin(Touch& touch) final { return false; }
    bool TouchMove(Touch& touch) final { return false; }
    void TouchEnd(Touch& touch) final {}

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    int touchPriority_;
    bool registered_ = false;
};

} // namespace tarvel2d
