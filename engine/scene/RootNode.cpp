/*
 * Runs a whole tree's frame. A transform pass starts from the root's base state and descends every
 * visible branch. Then the draw traversal runs, framed by the batch selector's setup and final
 * flush. The root is its own root and uses the batch selector as its drawer.
 */
#include "engine/scene/RootNode.h"

#include "engine/scene/BatchSelector.h"
#include "engine/scene/ISceneServices.h"

namespace tarvel2d {

namespace {

BatchSelector* GameBatchSelector() {
    ISceneServices* game = ISceneServices::Current();
    return game != nullptr ? &game->GetBatchSelector() : nullptr;
}

} // namespace

// With no selector given and no running game, batchSelector_ stays null and DrawAll skips the
// selector's setup and flush.
RootNode::RootNode(int width, int height, Vector2 axis, tarvel2d::BatchSelector* batchSelector)
    : batchSelector_(batchSelector != nullptr ? batchSelector : GameBatchSelector()), baseState_(axis),
      screenSize_(static_cast<float>(width), static_cast<float>(height)) {
    SetRootAndDrawer(this, batchSelector_);
    VisualStateSlot().emplace(baseState_);
}

void RootNode::Refresh(Node& node, const tarvel2d::VisualState& parentState) {
    // A hidden node cuts off its whole subtree, which keeps the transforms from its last pass.
    if (!node.Visible()) {
        return;
    }
    node.RefreshTransformations(parentState);
    const tarvel2d::VisualState& state = *node.GetVisualState();
    for (const auto& child : node.Children()) {
        Refresh(*child, state);
    }
}

void RootNode::CalculateTransforms() {
    if (!Visible()) {
        return;
    }
    RefreshTransformations(baseState_);
    const tarvel2d::VisualState& state = *GetVisualState();
    for (const auto& child : Children()) {
        Refresh(*child, state);
    }
}

void RootNode::DrawAll() {
    if (!drawEnabled_) {
        return;
    }
    CalculateTransforms();
    if (batchSelector_ != nullptr) {
        batchSelector_->SetScreenSize(screenSize_);
        batchSelector_->ResetCounts();
    }
    DrawWithChildren();
    GetVisualState()->Changed = false;
    if (batchSelector_ != nullptr) {
        batchSelector_->EndDraw();
    }
}

Vector2 RootNode::GlobalToLocal(Vector2 point, bool refresh) {
    // The refresh flag is ignored; only the root's own local matrix is inverted.
    RebuildLocalMatrix();
    Matrix4x4 inverse;
    Matrix4x4::Invert(LocalMatrix(), inverse);
    return Matrix4x4::Transform(point, inverse);
}

} // namespace tarvel2d
