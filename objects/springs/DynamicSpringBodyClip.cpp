/*
 * Carries a held creature rigidly with a spring whose body moves. Update compares the body's pose
 * with the last one seen; on a change it refreshes the points and records the new pose.
 * UpdateSticked uses the grip pose recorded by RefreshPositions. It moves the held body by the
 * same shift and turn, then hands over to the fixed spring's pull and records the grip again.
 */
#include "objects/springs/DynamicSpringBodyClip.h"

#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace lumbrix {

namespace {

tarvel2d::Vector2 DynamicSpringVec(const b2Vec2& v) {
    return {v.x, v.y};
}

} // namespace

bool DynamicSpringBodyClip::TransformChanged() const {
    const b2Body* body = Body();
    if (body == nullptr)
        return false;
    // The comparison is exact, so any change counts, however small.
    return DynamicSpringVec(body->GetPosition()) != lastPosition_ || body->GetAngle() != lastAngle_;
}

void DynamicSpringBodyClip::Update(float dt) {
    SpringBodyClip::Update(dt);
    if (Body() == nullptr || !TransformChanged())
        return;
    RefreshPoints();
    lastPosition_ = DynamicSpringVec(Body()->GetPosition());
    lastAngle_ = Body()->GetAngle();
}

void DynamicSpringBodyClip::SetSticked(const std::shared_ptr<BodyClip>& creature) {
    SpringBodyClip::SetSticked(creature);
    if (Sticked())
        RefreshPositions();
}

void DynamicSpringBodyClip::RefreshPositions() {
    b2Body* held = StickedBody();
    b2Body* body = Body();
    if (held == nullptr || body == nullptr)
        return;
    // The grip is kept both in the spring's frame and in the world, so the next carry can tell how
    // far the held point has been dragged.
    stickLocal_ = DynamicSpringVec(body->GetLocalPoint(held->GetPosition()));
    stickWorld_ = DynamicSpringVec(held->GetPosition());
    stickAngle_ = body->GetAngle();
}

void DynamicSpringBodyClip::UpdateSticked() {
    b2Body* held = StickedBody();
    b2Body* body = Body();
    if (held != nullptr && body != nullptr && TransformChanged()) {
        const tarvel2d::Vector2 now = DynamicSpringVec(body->GetWorldPoint({stickLocal_.X, stickLocal_.Y}));
        const tarvel2d::Vector2 delta = now - stickWorld_;
        // The held body turns by the angle the spring turned since the grip was recorded, keeping
        // its pose relative to the spring.
        const float angle = held->GetAngle() + (body->GetAngle() - stickAngle_);
        PhysicsWorld::Of(held).SetTransform(held, DynamicSpringVec(held->GetPosition()) + delta, angle, true);
        RefreshPoints();
        if (const std::shared_ptr<BodyClip> creature = Sticked())
            creature->UpdatePosition();
    }
    SpringBodyClip::UpdateSticked();
    // The grip is recorded again after the pull, so the next carry starts from where the creature
    // is now.
    RefreshPositions();
}

} // namespace lumbrix
