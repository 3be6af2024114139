/*
 * Applies the balloon's carrying pull each frame. It caps the fall, then eases a stored lift
 * toward Acceleration() by at most 2 a frame, counting the hero's ropes only when a hero is
 * registered, and pushes the body with that lift.
 */
#include "objects/balloon/BaloonLift.h"

#include "engine/util/Maths.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonPhysics.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/scene/LevelRegistry.h"

#include <algorithm>

namespace lumbrix {

// Example: 1 rope gives 30; half way into the band takes off 22, leaving 8; at the top 30 - 44 =
// -14, and the result is never below MinLift.
float BaloonLift::Acceleration(int32_t ropes, float y, float top, bool boosted) {
    const float d = top - y;
    const float range = boosted ? 2.0f * BaloonBodyClip::TopRange : BaloonBodyClip::TopRange;
    float a = 28.0f + 2.0f * static_cast<float>(ropes);
    if (d < range)
        a -= (1.0f - d / range) * 44.0f;
    return std::max(a, BaloonBodyClip::MinLift);
}

void BaloonLift::Update() {
    b2Body* body = balloon_.Body();
    std::shared_ptr<HeroBodyClip> hero = balloon_.Game().Registry().One<HeroBodyClip>();
    const tarvel2d::Vector2 size = balloon_.Game().LevelSize() * baloon::Scale();
    const tarvel2d::Vector2 position = baloon::Vec(body->GetPosition());
    const bool boosted = position.X > size.X - BaloonBodyClip::RightEdgeRange;
    const float range = boosted ? 2.0f * BaloonBodyClip::TopRange : BaloonBodyClip::TopRange;
    b2Vec2 velocity = body->GetLinearVelocity();
    // Falls are capped at 4.2; inside the top band a faster fall is cut toward 1 by at most 1 a
    // frame.
    velocity.y = std::max(velocity.y, -4.2f);
    if (size.Y - position.Y < range && velocity.y < -1.0f)
        velocity.y = tarvel2d::Maths::StepTo(velocity.y, -1.0f, 1.0f);
    body->SetLinearVelocity(velocity);
    const int32_t ropes = balloon_.RopeCount() + (hero ? hero->RopeCount() : 0);
    lift_ = tarvel2d::Maths::StepTo(lift_, Acceleration(ropes, position.Y, size.Y, boosted), 2.0f);
    // Scaled by mass so the lift acts as an acceleration.
    body->ApplyForceToCenter({0.0f, lift_ * body->GetMass()}, true);
}

} // namespace lumbrix
