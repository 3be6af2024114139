#include "engine/scene/TouchSprite.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/MouseController.h"
#include "engine/input/SpriteClicksListener.h"
#include "engine/input/Touch.h"

namespace tarvel2d {

TouchSprite::TouchSprite() {
    AnchorNode::SetClickable(true);
}

TouchSprite::TouchSprite(std::shared_ptr<const ISpriteData> data) : Sprite(std::move(data)) {
    AnchorNode::SetClickable(true);
}

TouchSprite::~TouchSprite() {
    // Nothing may keep pointing at a sprite that is gone, not even a touch still held on it.
    if (Tarvel2DGame* game = Tarvel2DGame::Instance()) {
        game->SpriteClicks().Forget(*this);
    }
    if (mouseOverRegistered_ && MouseController::IsMouseOverNode(*this)) {
        MouseController::RemoveMouseOverNode(*this);
    }
}

void TouchSprite::SetClickable(bool v) {
    AnchorNode::SetClickable(v);
    RefreshClickableState();
}

void TouchSprite::SetProcessMouseOver(bool v) {
    AnchorNode::SetProcessMouseOver(v);
    RefreshClickableState();
}

void TouchSprite::OnAddedToStage() {
    Sprite::OnAddedToStage();
    RefreshClickableState();
}

void TouchSprite::OnRemovedFromStage() {
    Sprite::OnRemovedFromStage();
    RefreshClickableState();
}

void TouchSprite::RefreshClickableState() {
    const bool onStage = Root() != nullptr;
    Tarvel2DGame* game = Tarvel2DGame::Instance();

    const bool wantClicks = Clickable() && onStage && game != nullptr;
    if (wantClicks && clicks_ == nullptr) {
        clicks_ = &game->SpriteClicks();
        clicks_->GetOrCreatePriorityList(*this).Add(this);
    } else if (!wantClicks && clicks_ != nullptr) {
        clicks_->RemoveFromGroups(*this);
        clicks_ = nullptr;
    }

    const bool wantMouseOver = ProcessMouseOver() && onStage;
    if (wantMouseOver != mouseOverRegistered_) {
        if (wantMouseOver) {
            MouseController::AddMouseOverNode(*this);
        } else {
            MouseController::RemoveMouseOverNode(*this);
        }
        mouseOverRegistered_ = wantMouseOver;
    }
}

bool TouchSprite::TouchBegin(Touch& touch) {
    touchBegin_.SendObject({&touch, this});
    if (StopPropagation().OnTouchBegin) {
        touch.SetHandled(true);
    }
    return true;
}

bool TouchSprite::TouchMove(Touch& touch) {
    touchMove_.SendObject({&touch, this});
    return true;
}

bool TouchSprite::TouchOut(Touch& touch) {
    touchOut_.SendObject({&touch, this});
    return ReleaseOnTouchOut();
}

void TouchSprite::TouchEnd(Touch& touch) {
    touchEnd_.SendObject({&touch, this});
    if (StopPropagation().OnTouchEnd) {
        touch.SetHandled(true);
    }
}

} // namespace tarvel2d
