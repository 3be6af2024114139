/*
 * A sprite batch node with an anchor and cached integer bounds, which registers with the click
 * listener and the mouse-over tracker while it is on stage and asks for them.
 * RefreshClickableState compares clickable_, processMouseOver_ and stage membership with what is
 * registered and changes only what differs; the setters and stage callbacks all go through it.
 * Touch and mouse callbacks re-raise themselves as the node's events, and some may mark the touch
 * handled.
 */
#include "engine/scene/AnchorNode.h"

#include "engine/input/Touch.h"
#include "engine/scene/ISceneServices.h"
#include "engine/scene/MouseController.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/SpriteClicksListener.h"

namespace tarvel2d {

AnchorNode::AnchorNode(std::shared_ptr<ITexture> texture) : SpriteBatchNode(std::move(texture)) {}

AnchorNode::~AnchorNode() {
    // Nothing may keep pointing at a node that is gone, not even a touch still held on it.
    if (everClickRegistered_) {
        // With no current services the click listener cannot be reached, so nothing is forgotten
        // there.
        if (ISceneServices* game = ISceneServices::Current()) {
            game->SpriteClicks().Forget(*this);
        }
    }
    if (mouseOverRegistered_ && MouseController::IsMouseOverNode(*this)) {
        MouseController::RemoveMouseOverNode(*this);
    }
}

void AnchorNode::SetTextureSize(Vector2 size) {
    textureSize_ = size;
    // Marks the cache stale so the next Bounds call recomputes.
    boundsStale_ = true;
}

void AnchorNode::SetAnchor(Vector2 anchor) {
    anchor_ = anchor;
    boundsStale_ = true;
}

Rectangle AnchorNode::Bounds() {
    if (boundsStale_) {
        // The cache stays stale after any change in the computed bounds and settles only when two
        // computations in a row agree, so after SetAnchor the next two calls both recompute.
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
    // A negative axis mirrors the anchor: anchor 0.25 on a flipped X gives ax 0.75, so a 100-wide
    // node spans -75 to 25.
    const float ax = axis.X > 0 ? anchor.X : 1.0f - anchor.X;
    const float ay = axis.Y > 0 ? anchor.Y : 1.0f - anchor.Y;
    // The casts truncate toward zero: -0.5 * 33 = -16.5 becomes -16.
    return {static_cast<int>(-ax * size.X), static_cast<int>(-ay * size.Y), static_cast<int>(size.X),
            static_cast<int>(size.Y)};
}

Vector2 AnchorNode::Axis() const {
    // The root's base state wins over the node's own visual state; with neither, both axes count
    // as positive.
    if (const RootNode* root = Root()) {
        return root->BaseState().Axis;
    }
    if (const VisualState* state = GetVisualState()) {
        return state->Axis;
    }
    return {1.0f, 1.0f};
}

// Registrations

void AnchorNode::SetClickable(bool v) {
    clickable_ = v;
    RefreshClickableState();
}

void AnchorNode::SetProcessMouseOver(bool v) {
    processMouseOver_ = v;
    RefreshClickableState();
}

void AnchorNode::OnAddedToStage() {
    SpriteBatchNode::OnAddedToStage();
    RefreshClickableState();
}

void AnchorNode::OnRemovedFromStage() {
    SpriteBatchNode::OnRemovedFromStage();
    RefreshClickableState();
}

void AnchorNode::RefreshClickableState() {
    const bool onStage = Root() != nullptr;
    ISceneServices* game = ISceneServices::Current();

    const bool wantClicks = clickable_ && onStage && game != nullptr;
    // Without services nothing changes, not even clickRegistered_, so a later refresh can still
    // register.
    if (wantClicks != clickRegistered_ && game != nullptr) {
        SpriteClicksListener& clicks = game->SpriteClicks();
        if (wantClicks) {
            clicks.GetOrCreatePriorityList(*this).Add(this);
            // Never reset to false, so the destructor still calls Forget after a removal, for
            // touches that may still hold the node.
            everClickRegistered_ = true;
        } else {
            clicks.RemoveFromGroups(*this);
        }
        clickRegistered_ = wantClicks;
    }

    const bool wantMouseOver = processMouseOver_ && onStage;
    // Only changes reach the tracker, so repeated refreshes add the node once.
    if (wantMouseOver != mouseOverRegistered_) {
        if (wantMouseOver) {
            MouseController::AddMouseOverNode(*this);
        } else {
            MouseController::RemoveMouseOverNode(*this);
        }
        mouseOverRegistered_ = wantMouseOver;
    }
}

void AnchorNode::RenewMouseOverRegistration() {
    // Does nothing unless registered, so it never adds a node that is off stage or not processing
    // mouse-over.
    if (mouseOverRegistered_) {
        MouseController::RemoveMouseOverNode(*this);
        MouseController::AddMouseOverNode(*this);
    }
}

// Touches and the cursor

bool AnchorNode::TouchBegin(Touch& touch) {
    touchBegin_.SendObject({&touch, this});
    if (stopPropagation_.OnTouchBegin) {
        touch.SetHandled(true);
    }
    // Returns true whatever the handlers did; stopping the offer to others goes only through
    // Handled.
    return true;
}

bool AnchorNode::TouchMove(Touch& touch) {
    touchMove_.SendObject({&touch, this});
    return true;
}

bool AnchorNode::TouchOut(Touch& touch) {
    touchOut_.SendObject({&touch, this});
    // The result comes from releaseOnTouchOut_, not from the event's handlers.
    return releaseOnTouchOut_;
}

void AnchorNode::TouchEnd(Touch& touch) {
    touchEnd_.SendObject({&touch, this});
    if (stopPropagation_.OnTouchEnd) {
        touch.SetHandled(true);
    }
}

void AnchorNode::MouseOver() {
    // The flag is set before the event, so handlers read the new state.
    isMouseOver_ = true;
    mouseOverEvent_.SendEvent();
}

void AnchorNode::MouseOut() {
    isMouseOver_ = false;
    mouseOutEvent_.SendEvent();
}

} // namespace tarvel2d
