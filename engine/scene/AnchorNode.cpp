#include "engine/scene/AnchorNode.h"

#include "engine/scene/RootNode.h"

namespace tarvel2d {

AnchorNode::AnchorNode(std::shared_ptr<ITexture> texture) : SpriteBatchNode(std::move(texture)) {}

void AnchorNode::SetTextureSize(Vector2 size) {
    textureSize_ = size;
    boundsStale_ = true;
}

void AnchorNode::SetAnchor(Vector2 anchor) {
    anchor_ = anchor;
    boundsStale_ = true;
}

Rectangle AnchorNode::Bounds() {
    if (boundsStale_) {
        boundsStale_ = false;
        const Rectangle bounds = CalculateBounds();
        if (bounds != bounds_) {
            bounds_ = bounds;
            boundsStale_ = true;
        }
    }
    return bounds_;
}

Rectangle AnchorNode::CalculateBounds() {
    const Vector2 size = Size();
    const Vector2 axis = Axis();
    const Vector2 anchor = Anchor();
    const float ax = axis.X > 0 ? anchor.X : 1.0f - anchor.X;
    const float ay = axis.Y > 0 ? anchor.Y : 1.0f - anchor.Y;
    return {static_cast<int>(-ax * size.X), static_cast<int>(-ay * size.Y), static_cast<int>(size.X),
            static_cast<int>(size.Y)};
}

Vector2 AnchorNode::Axis() const {
    if (const RootNode* root = Root()) {
        return root->BaseState().Axis;
    }
    if (const VisualState* state = GetVisualState()) {
        return state->Axis;
    }
    return {1.0f, 1.0f};
}

void AnchorNode::MouseOver() {
    isMouseOver_ = true;
    mouseOverEvent_.SendEvent();
}

void AnchorNode::MouseOut() {
    isMouseOver_ = false;
    mouseOutEvent_.SendEvent();
}

} // namespace tarvel2d
