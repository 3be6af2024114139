/*
 * Pins a spring to a rotator wheel. Init finds the wheel and records the spring's place in the
 * wheel's frame and the difference between their angles. Each Update puts the spring back at that
 * place before the base update, and refreshes the smoke angle while the wheel spins. The wheel is
 * held weakly, so once it is gone the spring stays where it was last put.
 */
#include "objects/springs/JoinableSpringBodyClip.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Log.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/devices/RotatorBodyClip.h"

#include <box2d/box2d.h>

namespace lumbrix {

namespace {

tarvel2d::Vector2 JoinableVec(const b2Vec2& v) {
    return {v.x, v.y};
}

} // namespace

void JoinableSpringBodyClip::Init() {
    RotatableSpringBase::Init();
    // The query reaches RotatorReach either side of the spring's position.
    auto wheel = std::dynamic_pointer_cast<RotatorBodyClip>(
        PhysicsUtil::Query<RotatorBodyClip>(PhysicsWorld::Of(Body()), PositionVec(), RotatorReach));
    if (!wheel || wheel->Body() == nullptr) {
        const std::string id = ItemValues::String(*Config(), "id").value_or("?");
        tarvel2d::Log::For("Lumbrix.Level")
            .Warn("SpringWithoutRotator",
                  "{File}: the joinable spring {Id} has no rotator within 50 pixels; it stays where it is",
                  Game().LevelPath(), id);
        // Without a wheel rotator_ stays empty, so Update never moves the spring.
        return;
    }
    rotator_ = wheel;
    const b2Body* wheelBody = wheel->Body();
    localPosition_ = JoinableVec(wheelBody->GetLocalPoint(Body()->GetPosition()));
    // The offset is kept as wheel minus spring, and FixPosition subtracts it from the wheel's
    // angle. With the wheel at 0.5 and the spring at 0.2 the offset is 0.3; when the wheel turns
    // to 1.0 the spring is set to 0.7.
    angleOffset_ = wheelBody->GetAngle() - Body()->GetAngle();
}

bool JoinableSpringBodyClip::IsMoving() const {
    const std::shared_ptr<RotatorBodyClip> wheel = rotator_.lock();
    return wheel && wheel->Body() != nullptr && wheel->Body()->GetAngularVelocity() != 0.0f;
}

void JoinableSpringBodyClip::FixPosition() {
    const std::shared_ptr<RotatorBodyClip> wheel = rotator_.lock();
    if (!wheel || wheel->Body() == nullptr || Body() == nullptr)
        return;
    const b2Body* wheelBody = wheel->Body();
    const tarvel2d::Vector2 at = JoinableVec(wheelBody->GetWorldPoint({localPosition_.X, localPosition_.Y}));
    PhysicsWorld::Of(Body()).SetTransform(Body(), at, wheelBody->GetAngle() - angleOffset_, true);
}

void JoinableSpringBodyClip::Update(float dt) {
    // Positioning runs before the base update, so the moving spring's change check and point
    // refresh see this frame's place on the wheel.
    if (!rotator_.expired())
        FixPosition();
    // The smoke is re-aimed only while the wheel actually spins.
    if (IsMoving())
        RefreshSmokeAngle();
    RotatableSpringBase::Update(dt);
}

} // namespace lumbrix
