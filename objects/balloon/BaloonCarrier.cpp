/*
 * Carries the balloon's link with the hero and undoes it. Link pins the tail's end on the hero
 * with a revolute joint, damps the balloon, schedules a solid circle 0.2 s later and listens to
 * the hero's teleport. Release undoes each of these, turns the ropes back on and starts the drag
 * cool-down, then frees the damping 0.2 s later. Both scheduled steps check linked_ again, because
 * the state may have flipped during the delay. UpdateSeparation takes the frame time and acts only
 * while the balloon is free.
 */
#include "objects/balloon/BaloonCarrier.h"

#include "config/Sounds.h"
#include "engine/sound/SoundManager.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonDrag.h"
#include "objects/balloon/BaloonLift.h"
#include "objects/balloon/BaloonPhysics.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

// The teleport handler is made once, so the same Action is the one later added and removed.
BaloonCarrier::BaloonCarrier(BaloonBodyClip& balloon, BaloonDrag& drag, BaloonLift& lift)
    : balloon_(balloon), drag_(drag), lift_(lift), heroTeleportHandler_([this] { OnHeroTeleport(); }) {}

BaloonCarrier::~BaloonCarrier() {
    // Only a hero that is still alive is unhooked; the weak pointer keeps the carrier from holding
    // the hero.
    if (std::shared_ptr<HeroBodyClip> hero = listenedHero_.lock())
        hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
}

void BaloonCarrier::Report(const std::string& line) const {
    balloon_.Game().LogEvent(line);
}

void BaloonCarrier::Link() {
    std::shared_ptr<HeroBodyClip> hero = balloon_.Game().Registry().One<HeroBodyClip>();
    b2Body* heroBody = hero ? hero->Body() : nullptr;
    // Checked before any change, so a refused link leaves the tail, eye and body as they were.
    if (linked_ || heroBody == nullptr || !snotEnabled_ || !balloon_.CanDie())
        return;
    tarvel2d::SoundManager::PlayRandomSound(Sounds::LeapOn(), 0.5f);
    linked_ = true;
    // Ropes stay off while the hero is carried; Release turns them back on.
    snotEnabled_ = false;
    BaloonTail& tail = *balloon_.Tail();
    tail.SetLinked(true);

    b2Body* end = tail.End();
    PhysicsWorld& world = PhysicsWorld::Of(end);
    const tarvel2d::Vector2 heroPosition = baloon::Vec(heroBody->GetPosition());
    // The end jumps onto the hero's centre first, so the zero anchors below join the two without a
    // pull.
    world.SetTransform(end, heroPosition, end->GetAngle(), true);
    b2RevoluteJointDef def;
    def.bodyA = end;
    def.bodyB = heroBody;
    // The end lies on the hero's centre once moved.
    def.localAnchorA.SetZero();
    def.localAnchorB.SetZero();
    // Records the bodies' current relative angle.
    def.referenceAngle = heroBody->GetAngle() - end->GetAngle();
    def.collideConnected = false;
    heroJoint_ = world.CreateJoint(def);

    drag_.Stop();
    HeroEye& eye = *balloon_.Eye();
    eye.SetFollowsVelocity(false);
    eye.SetLookDistance(0.0f);
    eye.SetLookDistance(0.3f);
    b2Body* body = balloon_.Body();
    body->SetLinearDamping(1.0f);
    body->SetAngularDamping(1.0f);
    lift_.Reset();
    // The solid circle comes 0.2 s later; CreateSolid returns if the hero was let go in the
    // meantime.
    balloon_.Schedule([this] { CreateSolid(); }, 0.2f);

    // A strong reference to the balloon is held while ReleaseEvent's listeners run.
    std::shared_ptr<BodyClip> self = balloon_.shared_from_this();
    Report("balloon linked hero at " + baloon::PointText(heroPosition));
    balloon_.ReleaseEvent().SendEvent();
    // Removing before adding keeps a single registration when the same hero is linked again.
    hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
    hero->TeleportEvent().AddListener(heroTeleportHandler_);
    listenedHero_ = hero;
    linkedEvent_.SendEvent();
}

void BaloonCarrier::CreateSolid() {
    b2Body* body = balloon_.Body();
    if (!linked_ || solidFixture_ != nullptr || body == nullptr)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    b2CircleShape circle;
    std::weak_ptr<BodyClip> weak = balloon_.weak_from_this();
    world.CreateFixture(body, baloon::CircleDef(circle, baloon::SensorRadius, false),
                        [this, weak, &world](b2Fixture* made) {
                            world.SetFixtureData(made, PhysicsUserData::Number(0.0f));
                            if (weak.lock())
                                solidFixture_ = made;
                        });
}

void BaloonCarrier::Release() {
    if (!linked_)
        return;
    tarvel2d::SoundManager::PlayRandomSound(Sounds::LeapOff(), 0.5f);
    linked_ = false;
    if (std::shared_ptr<HeroBodyClip> hero = listenedHero_.lock())
        hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
    listenedHero_.reset();
    BaloonTail& tail = *balloon_.Tail();
    // A finger still on the tail is dropped and the end springs back.
    if (tail.Dragging) {
        tail.Dragging = false;
        balloon_.SpringTail();
    }
    tail.SetLinked(false);
    // The joint and circle are destroyed only when there is a body; the handle and pointer below
    // are cleared regardless.
    if (b2Body* body = balloon_.Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        world.DestroyJoint(heroJoint_);
        if (solidFixture_ != nullptr)
            world.DestroyFixture(solidFixture_);
    }
    heroJoint_.Reset();
    solidFixture_ = nullptr;
    snotEnabled_ = true;
    balloon_.Eye()->SetFollowsVelocity(true);
    drag_.StartCooldown();
    // Damping returns to free values 0.2 s later, and RefreshDamping skips this if the balloon was
    // linked again by then.
    balloon_.Schedule([this] { RefreshDamping(); }, 0.2f);
    Report("balloon released");
}

void BaloonCarrier::RefreshDamping() {
    b2Body* body = balloon_.Body();
    if (linked_ || body == nullptr)
        return;
    body->SetLinearDamping(0.0f);
    body->SetAngularDamping(0.1f);
}

// A teleporting hero ends the carry; the extra SpringTail sends the end back even when no drag was
// active.
void BaloonCarrier::OnHeroTeleport() {
    Release();
    balloon_.SpringTail();
}

void BaloonCarrier::UpdateSeparation(float dt) {
    std::shared_ptr<HeroBodyClip> hero = balloon_.Game().Registry().One<HeroBodyClip>();
    b2Body* heroBody = hero ? hero->Body() : nullptr;
    if (linked_ || balloon_.Exploding() || heroBody == nullptr) {
        separationTime_ = 0.0f;
        return;
    }
    b2Body* body = balloon_.Body();
    const tarvel2d::Vector2 delta = baloon::Vec(heroBody->GetPosition()) - baloon::Vec(body->GetPosition());
    const float d = delta.Length();
    // Any frame at or beyond LinkDistance resets the timer, so only unbroken closeness counts
    // toward SeparationDelay.
    if (d >= BaloonBodyClip::LinkDistance) {
        separationTime_ = 0.0f;
        return;
    }
    separationTime_ += dt;
    if (separationTime_ < BaloonBodyClip::SeparationDelay)
        return;
    // The push is horizontal only, and d < 1 makes d - 1 negative, so the balloon is pushed away
    // from the hero: with delta.X = 0.4 and d = 0.5 the balloon gets -8 and the hero +8.
    const b2Vec2 force(delta.X * (d - 1.0f) * 40.0f, 0.0f);
    body->ApplyForceToCenter(force, true);
    heroBody->ApplyForceToCenter(-force, true);
}

} // namespace lumbrix
