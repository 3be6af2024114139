#include "objects/hints/ScreenBox.h"

#include "engine/scene/AnchorNode.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"

#include <algorithm>

namespace lumbrix {

namespace {

void AddTree(tarvel2d::Node& node, ScreenBox& box, bool first) {
    const tarvel2d::VisualState* state = node.GetVisualState();
    if (!first && !node.Visible())
        return;
    if (auto* sized = dynamic_cast<tarvel2d::AnchorNode*>(&node); sized != nullptr && state != nullptr) {
        // From the size in floats: the cached integer bounds of a one-pixel sprite stretched over
        // the screen say nothing.
        const tarvel2d::Vector2 size = sized->Size();
        const tarvel2d::Vector2 anchor = sized->Anchor();
        const tarvel2d::Vector2 axis = node.Root() != nullptr ? node.Root()->BaseState().Axis : state->Axis;
        const float ax = axis.X > 0.0f ? anchor.X : 1.0f - anchor.X;
        const float ay = axis.Y > 0.0f ? anchor.Y : 1.0f - anchor.Y;
        if (size.X > 0.0f && size.Y > 0.0f) {
            const float left = -ax * size.X;
            const float bottom = -ay * size.Y;
            const float right = left + size.X;
            const float top = bottom + size.Y;
            for (const tarvel2d::Vector2 corner : {tarvel2d::Vector2{left, bottom}, tarvel2d::Vector2{right, bottom},
                                                   tarvel2d::Vector2{left, top}, tarvel2d::Vector2{right, top}})
                box.Add(tarvel2d::Matrix4x4::Transform(corner, state->GlobalMatrix));
        }
    }
    if (state == nullptr)
        return;
    for (const std::shared_ptr<tarvel2d::Node>& child : node.Children()) {
        if (!child->Visible())
            continue;
        child->RefreshTransformations(*state);
        AddTree(*child, box, false);
    }
}

} // namespace

void ScreenBox::Add(tarvel2d::Vector2 point) {
    if (None) {
        None = false;
        Left = Right = point.X;
        Bottom = Top = point.Y;
        return;
    }
    Left = std::min(Left, point.X);
    Right = std::max(Right, point.X);
    Bottom = std::min(Bottom, point.Y);
    Top = std::max(Top, point.Y);
}

void ScreenBox::Add(const ScreenBox& other) {
    if (other.Empty())
        return;
    Add(tarvel2d::Vector2{other.Left, other.Bottom});
    Add(tarvel2d::Vector2{other.Right, other.Top});
}

ScreenBox ScreenBox::Of(tarvel2d::Node& node) {
    ScreenBox box;
    if (node.Root() == nullptr)
        return box;
    node.RefreshParentTransformations();
    AddTree(node, box, true);
    return box;
}

ScreenBox ScreenBox::Screen(const tarvel2d::Node& node) {
    ScreenBox box;
    if (const tarvel2d::RootNode* root = node.Root()) {
        box.Add(tarvel2d::Vector2{0.0f, 0.0f});
        box.Add(root->ScreenSize());
    }
    return box;
}

} // namespace lumbrix
