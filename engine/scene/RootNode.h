#pragma once

#include "engine/scene/Node.h"

namespace tarvel2d {

class BatchSelector;

// The top of the tree: its own root, the owner of the frame's transform pass and draw.
// The game uses the axis (1, -1), so y grows upward.
class RootNode : public Node {
public:
    // Draws through the game's batch selector unless another is given.
    RootNode(int width, int height, Vector2 axis, tarvel2d::BatchSelector* batchSelector = nullptr);

    // Transform pass, then the draw traversal and the final flush.
    void DrawAll();
    // The transform pass alone.
    void CalculateTransforms();
    Vector2 GlobalToLocal(Vector2 point, bool refresh) override;

    tarvel2d::BatchSelector* GetBatchSelector() const { return batchSelector_; }
    const tarvel2d::VisualState& BaseState() const { return baseState_; }
    bool DrawEnabled() const { return drawEnabled_; }
    void SetDrawEnabled(bool v) { drawEnabled_ = v; }
    Vector2 ScreenSize() const { return screenSize_; }

private:
    static void Refresh(Node& node, const tarvel2d::VisualState& parentState);

    tarvel2d::BatchSelector* batchSelector_;
    tarvel2d::VisualState baseState_;
    bool drawEnabled_ = true;
    Vector2 screenSize_;
};

} // namespace tarvel2d
