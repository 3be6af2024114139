/*
 * Finds an aimable spring right under the hint and lifts the picture onto layer 12 once it has a
 * parent. Each frame after the settle time, it fades the picture while the spring's body is turned
 * past 45 degrees.
 */
#include "objects/hints/RotatableSpringHint.h"

#include "engine/scene/Node.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "objects/springs/RotatableSpringBodyClip.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix {

namespace {
constexpr int RotatableSpringHintLayer = 12;
} // namespace

void RotatableSpringHint::Init() {
    FadeHint::Init();
    std::shared_ptr<RotatableSpringBodyClip> spring = FindUnder<RotatableSpringBodyClip>(Reach);
    spring_ = spring;
    if (!spring)
        WarnNothingWithinReach("aimable spring");
    RaiseClip();
}

void RotatableSpringHint::RaiseClip() {
    if (raised_ || !Clip() || Clip()->Parent() == nullptr)
        return;
    raised_ = true;
    Clip()->Parent()->ChangeChildLayer(Clip(), RotatableSpringHintLayer);
}

float RotatableSpringHint::TurnFromUpright(float radians) {
    // Example: -0.5 rad wraps to about 5.78, which folds back to 0.5, so equal tilts to either
    // side count the same.
    float w = tarvel2d::Maths::ModPositive(radians, tarvel2d::Maths::TwoPi);
    if (w >= tarvel2d::Maths::Pi)
        w = tarvel2d::Maths::TwoPi - w;
    return w;
}

void RotatableSpringHint::Update(float dt) {
    FadeHint::Update(dt);
    RaiseClip();
    if (Hidden() || Game().LevelTime() <= SettleTime)
        return;
    std::shared_ptr<RotatableSpringBodyClip> spring = spring_.lock();
    if (!spring || spring->Body() == nullptr)
        return;
    if (TurnFromUpright(spring->Body()->GetAngle()) > tarvel2d::Maths::Pi / 4.0f)
        Hide(Clip()->OpacityFloat() * 0.5f);
}

} // namespace lumbrix
