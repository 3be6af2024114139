/*
 * Handles Button's touches. TouchBegin shows the pressed overlay, scales the button to 110% and
 * either arms a hold or leaves the click to TouchEnd. Update counts a held touch, and once the
 * hold time has passed with the touch still within 15 units it raises HoldCompleted and clicks;
 * TouchOut, TouchEnd and drift all clear the hold. HidePressed schedules the return to rest, and
 * ShowHoldReveal builds radial copies of the sprites on first use for the hold wipe.
 */
#include "widgets/Button.h"

#include "config/Sounds.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "widgets/RadialSprite.h"

#include <algorithm>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// Throws when there is no game instance, so a button cannot be built before the game runs.
std::shared_ptr<const ISpriteData> WidgetSpriteData(const std::string& name) {
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    if (game == nullptr)
        throw InvalidOperationException("A button needs a running game to load '" + name + "'.");
    return game->LoadSpriteData(name);
}

} // namespace

Button::Button(const std::string& background, const std::optional<std::string>& pressed,
               const std::optional<std::string>& icon)
    : TouchSprite(WidgetSpriteData(background)), backgroundName_(background), pressedName_(pressed),
      iconName_(icon) {
    // The overlay starts hidden and fully transparent; TouchBegin fades it in.
    if (pressed) {
        pressed_ = std::make_shared<Sprite>(WidgetSpriteData(*pressed));
        AddChild(pressed_, 0);
        pressed_->SetVisible(false);
        pressed_->SetOpacityFloat(0.0f);
    }
    if (icon) {
        icon_ = std::make_shared<Sprite>(WidgetSpriteData(*icon));
        AddChild(icon_, 0);
    }
}

std::shared_ptr<Button> Button::ButtonBigWithIcon(const std::string& icon) {
    return std::make_shared<Button>("menu/McButtonBackgroundBig", "menu/McButtonPressedBig", icon);
}

// E.g. a hold time of 1.0 s with 0.3 s held gives 0.7; the result never goes below 0.
float Button::HoldRemaining() const {
    return holdTouch_ == nullptr ? 0.0f : std::max(0.0f, currentHoldTime_ - heldTime_);
}

void Button::OnAddedToStage() {
    TouchSprite::OnAddedToStage();
    // Normal scale is applied on staging, so a SetNormalScale made before adding takes effect
    // here.
    SetScaleVec({normalScale_, normalScale_});
}

void Button::CreateReveal() {
    reveal_ = std::make_shared<Node>();
    reveal_->SetIgnoreParentOpacity(true);
    revealBackground_ = std::make_shared<RadialSprite>(WidgetSpriteData(backgroundName_));
    reveal_->AddChild(revealBackground_, 0);
    if (pressedName_) {
        revealPressed_ = std::make_shared<RadialSprite>(WidgetSpriteData(*pressedName_));
        reveal_->AddChild(revealPressed_, 0);
    }
    if (iconName_) {
        revealIcon_ = std::make_shared<RadialSprite>(WidgetSpriteData(*iconName_));
        reveal_->AddChild(revealIcon_, 0);
    }
    AddChild(reveal_, 0);
}

void Button::ShowHoldReveal(float progress, float alpha) {
    // Progress of 0 or less only hides an existing reveal and never builds one.
    if (progress <= 0.0f) {
        if (reveal_ && reveal_->Visible())
            reveal_->SetVisible(false);
        return;
    }
    if (!reveal_)
        CreateReveal();
    reveal_->SetVisible(true);
    // The reveal ignores its parent's opacity (set in CreateReveal), so the button's opacity is
    // multiplied in here by hand.
    reveal_->SetOpacityFloat(OpacityFloat() * alpha);
    revealBackground_->SetProgress(progress);
    if (revealPressed_ && pressed_) {
        revealPressed_->SetVisible(pressed_->Visible());
        revealPressed_->SetOpacityFloat(std::clamp(pressed_->OpacityFloat(), 0.0f, 1.0f));
        revealPressed_->SetProgress(progress);
    }
    if (revealIcon_ && icon_) {
        revealIcon_->SetPosition(icon_->Position());
        revealIcon_->SetScaleVec(icon_->ScaleVec());
        revealIcon_->SetProgress(progress);
    }
}

bool Button::TouchBegin(Touch& touch) {
    if (!enabled_)
        return false;
    if (handlesTouch_)
        touch.SetHandled(true);
    TouchSprite::TouchBegin(touch);
    isPressed_ = true;
    // holdActive_ stays set until TouchEnd, so a hold button never clicks on touch end, even after
    // its hold was cancelled; a completed hold clicks from Update instead.
    holdActive_ = holdTime_ > 0.0f;
    if (holdActive_) {
        holdTouch_ = &touch;
        heldTime_ = 0.0f;
        currentHoldTime_ = holdTime_;
    }
    if (pressed_) {
        pressed_->SetVisible(true);
        // Clears any running overlay tween, such as a pending fade-out, before fading it to full
        // in 0.1 s.
        pressed_->GetTweener().Clean();
        TweeningExtensions::FadeTo(*pressed_, 0.1f, 1.0f);
    }
    TweeningExtensions::ScaleTo(*this, 0.1f, normalScale_ * 1.1f);
    return true;
}

bool Button::TouchOut(Touch& touch) {
    // The hold is cancelled and the pressed look ended even when the button is disabled.
    holdTouch_ = nullptr;
    heldTime_ = 0.0f;
    HidePressed();
    if (!enabled_)
        return false;
    return TouchSprite::TouchOut(touch);
}

void Button::TouchEnd(Touch& touch) {
    HidePressed();
    // Read before holdActive_ is cleared below.
    const bool click = enabled_ && !holdActive_;
    holdActive_ = false;
    holdTouch_ = nullptr;
    heldTime_ = 0.0f;
    if (click)
        Click(touch);
}

void Button::Update(float dt) {
    TouchSprite::Update(dt);
    if (holdTouch_ == nullptr)
        return;
    const Vector2 now = GlobalToLocal(holdTouch_->Position(), true);
    const Vector2 start = GlobalToLocal(holdTouch_->StartPosition(), false);
    if ((now - start).Length() > 15.0f) {
        holdTouch_ = nullptr;
        heldTime_ = 0.0f;
        return;
    }
    heldTime_ += dt;
    if (heldTime_ < currentHoldTime_)
        return;
    // Hold state is cleared before the event is raised, so handlers see no hold in progress.
    Touch* touch = holdTouch_;
    holdTouch_ = nullptr;
    heldTime_ = 0.0f;
    HidePressed();
    if (!enabled_)
        return;
    // The button may go with the click's receiver.
    std::shared_ptr<Node> self = weak_from_this().lock();
    holdCompleted_.SendObject(touch);
    Click(*touch);
}

void Button::Click(Touch& touch) {
    // The base touch-end runs only through Click, so the touch-end event fires only on a real
    // click.
    TouchSprite::TouchEnd(touch);
    SoundManager::PlayRandomSound(Sounds::Click(), 0.7f);
}

void Button::HidePressed() {
    if (!isPressed_)
        return;
    isPressed_ = false;
    std::weak_ptr<Node> weak = weak_from_this();
    // The weak pointer lets the callback do nothing once the button is gone, and the isPressed_
    // check lets a new press within 0.2 s cancel the return to rest.
    GetTweener().Start(0.2f).OnComplete([weak] {
        auto node = std::static_pointer_cast<Button>(weak.lock());
        if (!node || node->isPressed_)
            return;
        TweeningExtensions::ScaleTo(*node, 0.1f, node->normalScale_);
        if (node->pressed_) {
            node->pressed_->GetTweener().Clean();
            // The overlay fades out over 0.3 s and is then hidden.
            TweeningExtensions::FadeTo(*node->pressed_, 0.3f, 0.0f).OnComplete(NodeValues::HideAction);
        }
    });
}

} // namespace lumbrix
