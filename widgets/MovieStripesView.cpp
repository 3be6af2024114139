/*
 * Builds two black stripes, each a white pixel anchored at its corner and scaled to the root width
 * and 80 units high, over an optional RootShade veil that starts at opacity 0. Show fades the veil
 * to 0.6 when tinted or 0.3 otherwise, and moves each stripe 80 units over showTime_ with a cubic
 * ease-in.
 */
#include "widgets/MovieStripesView.h"

#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/SolidSprite.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/TweenObject.h"
#include "widgets/RootShade.h"

namespace lumbrix {

using namespace tarvel2d;

MovieStripesView::MovieStripesView(bool tinted, bool withFade) : tinted_(tinted) {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    const Vector2 root = LumbrixConfig::RootSize();
    auto stripe = [&] {
        auto sprite = std::make_shared<SolidSprite>(game.LoadSpriteData("menu/whitePixel"));
        sprite->SetAnchor({0.0f, 0.0f});
        sprite->SetColor(Color(0, 0, 0));
        const Vector2 size = sprite->Size();
        sprite->SetScaleVec({root.X / size.X, 80.0f / size.Y});
        return sprite;
    };
    topStripe_ = stripe();
    bottomStripe_ = stripe();
    if (withFade) {
        // The veil is dark blue when tinted and white otherwise, sized to the root.
        fadeLayer_ = std::make_shared<RootShade>(tinted ? LumbrixConstants::DarkBlue : Color(255, 255, 255), root);
        fadeLayer_->SetOpacityFloat(0.0f);
        AddChild(fadeLayer_, 0);
    }
    AddChild(topStripe_, 0);
    AddChild(bottomStripe_, 0);
    // Both stripes start 4 units past an edge: with a root height of 480 the top one sits at 564
    // and Show moves it to 484, while the bottom one goes from −4 to 76.
    bottomStripe_->SetPosition({0.0f, -4.0f});
    topStripe_->SetPosition({0.0f, root.Y + 84.0f});
}

void MovieStripesView::Show() {
    if (fadeLayer_)
        TweeningExtensions::FadeTo(*fadeLayer_, showTime_, tinted_ ? 0.6f : 0.3f);
    topStripe_->GetTweener().Start(showTime_).Tween(
        NodeValues::Position, topStripe_->Position() - Vector2(0.0f, 80.0f), EaseFunction(&Cubic::EaseIn));
    bottomStripe_->GetTweener().Start(showTime_).Tween(
        NodeValues::Position, bottomStripe_->Position() + Vector2(0.0f, 80.0f), EaseFunction(&Cubic::EaseIn));
}

} // namespace lumbrix
