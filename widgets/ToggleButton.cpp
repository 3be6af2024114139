/*
 * Adds a fading mark sprite to a button and keeps it in step with the toggled flag and the pressed
 * state. RefreshToggle does nothing until CreateToggle has made the sprite. Each touch handler
 * runs the Button handler first, so IsPressed already reflects the touch when the mark is
 * refreshed.
 */
#include "widgets/ToggleButton.h"

#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/TweenObject.h"

namespace lumbrix {

using namespace tarvel2d;

void ToggleButton::CreateToggle(const std::string& name) {
    toggleSprite_ = std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData(name));
    AddChild(toggleSprite_, 0);
    // Starting hidden and at zero opacity makes the first refresh fade the mark in from nothing.
    toggleSprite_->SetVisible(false);
    toggleSprite_->SetOpacityFloat(0.0f);
}

void ToggleButton::RefreshToggle() {
    if (!toggleSprite_)
        return;
    // Stopping any running fade first keeps a fade-out and a fade-in from fighting, as when a
    // press is released mid-fade.
    toggleSprite_->GetTweener().Clean();
    if (toggled_ || IsPressed()) {
        // Made visible before fading in, since a fade-out may have hidden it on completion.
        toggleSprite_->SetVisible(true);
        TweeningExtensions::FadeTo(*toggleSprite_, 0.2f, 1.0f);
    } else {
        // Hiding on completion leaves the faded-out mark invisible rather than merely transparent.
        TweeningExtensions::FadeTo(*toggleSprite_, 0.2f, 0.0f).OnComplete(NodeValues::HideAction);
    }
}

bool ToggleButton::TouchBegin(Touch& touch) {
    const bool taken = Button::TouchBegin(touch);
    if (Enabled())
        RefreshToggle();
    return taken;
}

bool ToggleButton::TouchOut(Touch& touch) {
    const bool kept = Button::TouchOut(touch);
    if (Enabled())
        RefreshToggle();
    return kept;
}

void ToggleButton::TouchEnd(Touch& touch) {
    // The click's receiver may drop the button.
    std::shared_ptr<Node> self = weak_from_this().lock();
    if (Enabled())
        toggled_ = !toggled_;
    Button::TouchEnd(touch);
    // Runs even when disabled, so the mark follows a release that ended the press.
    RefreshToggle();
}

} // namespace lumbrix
