/*
 * Builds the ending letterbox's back button: scaled to 1.3, gray, fully transparent at first, and
 * placed in a clickable layer at depth 5 of the stripes view. A touch-end listener routes releases
 * to OnBackClick. The constructor ends by fading the button in, and the destructor detaches the
 * listener from the button.
 */
#include "objects/ending/BackMovieStripes.h"

#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/tween/TweenObject.h"
#include "widgets/Button.h"

namespace lumbrix {

BackMovieStripes::BackMovieStripes() : MovieStripesView(false, false) {
    backButton_ =
        std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed", "menu/McBackIcon");
    backButton_->SetOpacityFloat(0.0f);
    backButton_->SetPosition(LumbrixConfig::BackButtonPosition());
    backButton_->SetNormalScale(1.3f);
    backButton_->SetScale(1.3f);
    backButton_->SetColor(LumbrixConstants::UiGray);
    buttonLayer_ = std::make_shared<tarvel2d::ClickableLayer>(0);
    buttonLayer_->AddChild(backButton_, 0);
    AddChild(buttonLayer_, 5);
    // The button lives in this view: a plain pointer stays good while it can be pressed.
    clickHandler_ = tarvel2d::Callback<tarvel2d::TouchArguments>([this](tarvel2d::TouchArguments) {
        // Holds a shared reference while OnBackClick runs, so the view is not freed in the middle
        // of its own handler.
        std::shared_ptr<Node> held = weak_from_this().lock();
        OnBackClick();
    });
    backButton_->TouchEndEvent().AddListener(clickHandler_);
    ShowBack();
}

BackMovieStripes::~BackMovieStripes() {
    // The listener captures this, so it is taken off the button before the view goes.
    if (backButton_)
        backButton_->TouchEndEvent().RemoveListener(clickHandler_);
}

void BackMovieStripes::ShowBack() {
    backButton_->SetVisible(true);
    tarvel2d::TweeningExtensions::FadeTo(*backButton_, 2.0f, 1.0f);
}

void BackMovieStripes::OnBackClick() {
    // The event is disabled right after it is sent, so it fires once and later releases return
    // here.
    if (!backEvent_.Enabled())
        return;
    backEvent_.SendEvent();
    backEvent_.SetEnabled(false);
}

} // namespace lumbrix
