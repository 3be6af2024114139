/*
 * Computes axis-aligned screen rectangles: around a node and its visible descendants, the whole
 * screen, a physics body's fixtures drawn through a content node, and the picture area between the
 * side margins. Every builder starts from an empty box, grows it point by point with Add, and
 * returns it empty when the node has no root.
 */
#include "objects/hints/ScreenBox.h"

#include "config/ScreenFit.h"
#include "world/physics/Box2DConfig.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/scene/AnchorNode.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"

#include <algorithm>

namespace lumbrix {

namespace {

// Adds the four transformed corners of each sized node's rectangle. The start node counts even
// when hidden, but hidden nodes below it are skipped with their subtrees.
void AddTree(tarvel2d::Node& node, ScreenBox& box, bool first) {
    const tarvel2d::VisualState* state = node.GetVisualState();
    if (!first && !node.Visible())
        return;
    if (auto* sized = dynamic_cast<tarvel2d::AnchorNode*>(&node); sized != nullptr && state != nullptr) {
        // From the size in floats: the cached integer bounds of a one-pixel sprite stretched over
        // the screen say nothing.
        const tarvel2d::Vector2 size = sized->Size();
        const tarvel2d::Vector2 anchor = sized->Anchor();
        // The axis comes from the root's base state when there is one; a negative component
        // mirrors the anchor, e.g. anchor 0.25 on a flipped X axis becomes 0.75.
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
    // Without a visual state the children's transforms cannot be refreshed from it, so the subtree
    // is left out.
    if (state == nullptr)
        return;
    for (const std::shared_ptr<tarvel2d::Node>& child : node.Children()) {
        if (!child->Visible())
            continue;
        // Each child's matrix is brought up to date from this node's state before its corners are
        // read.
        child->RefreshTransformations(*state);
        AddTree(*child, box, false);
    }
}

} // namespace

void ScreenBox::Add(tarvel2d::Vector2 point) {
    // The first point sets all four edges, so an empty box never mixes in its default values.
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
    // Parent transforms are refreshed first so that the node's global matrix is current.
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

ScreenBox ScreenBox::OfBody(const b2Body& body, tarvel2d::Node& content) {
    ScreenBox box;
    if (content.Root() == nullptr)
        return box;
    content.RefreshParentTransformations();
    const tarvel2d::VisualState* state = content.GetVisualState();
    if (state == nullptr)
        return box;
    // Box2D coordinates are divided by the configured scale to get content pixels before the
    // content node's matrix maps them to the screen.
    const float unit = Box2DConfig::DefaultConfig().Scale;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        // Chain shapes have one child per edge, and each child gets its own bounding box.
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB aabb;
            fixture->GetShape()->ComputeAABB(&aabb, body.GetTransform(), child);
            for (const b2Vec2 corner : {aabb.lowerBound, aabb.upperBound})
                box.Add(tarvel2d::Matrix4x4::Transform(tarvel2d::Vector2(corner.x, corner.y) / unit, state->GlobalMatrix));
        }
    }
    return box;
}

ScreenBox ScreenBox::Picture(const tarvel2d::Node& node) {
    ScreenBox box;
    if (const tarvel2d::RootNode* root = node.Root()) {
        const tarvel2d::Vector2 size = root->ScreenSize();
        // The picture spans the fitted content width after the left margin, over the full screen
        // height.
        const ScreenFit fit = ScreenFit::For(static_cast<int>(size.X), static_cast<int>(size.Y));
        box.Add(tarvel2d::Vector2{fit.Margin, 0.0f});
        box.Add(tarvel2d::Vector2{fit.Margin + fit.ContentWidth, size.Y});
    }
    return box;
}

} // namespace lumbrix
