/*
 * Keeps the hero's physics body in line for the hero that owns it. It readies the body static and
 * hidden before it appears, lifts it out of raised plasticine when it comes into play, reads each
 * update's contacts, caps the speed with its two awards, and pushes the body back inside the
 * level's sides and top. Type changes and density or sensor changes go through PhysicsWorld, and
 * each deferred Change resolves the body again by its BodyRef, so a body gone by then is skipped.
 * CapSpeed reads onGround_ and plasticineContactTime_, so they hold whatever the latest
 * TestContacts call found.
 */
#include "objects/hero/HeroMotion.h"

#include "engine/scene/Node.h"
#include "engine/util/VectorUtil.h"
#include "objects/hero/HeroBodyClip.h"
#include "progress/Achievements.h"
#include "world/LevelScene.h"
#include "world/physics/Vectors.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/IPlasticinePart.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

namespace lumbrix {

void HeroMotion::Init() {
    // The builder's pixel size is turned into physics units; CheckOutOfBorder clamps against this
    // value, so Init has to run before the first border check.
    levelSize_ = hero_.Builder()->LevelSize() * (1.0f / HeroBodyClip::PixelsPerUnit);
}

// Body changes go through the world, which waits for the end of a step.

void HeroMotion::MakeBodyReady() {
    // The container is hidden before the body check, so the hero stays unseen even when it has no
    // body.
    if (const std::shared_ptr<tarvel2d::Node>& container = hero_.Container())
        container->SetVisible(false);
    b2Body* body = hero_.Body();
    if (body == nullptr)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    // Static at once, so the body neither falls nor is pushed while it waits; the density change
    // is deferred and applies only if the ref still resolves.
    world.SetType(body, b2_staticBody);
    const BodyRef ref = world.RefOf(body);
    world.Change([&world, ref] {
        if (b2Body* live = world.Resolve(ref))
            PhysicsUtil::SetDensity(live, 0.1f);
    });
}

void HeroMotion::MoveBody(tarvel2d::Vector2 position) {
    b2Body* body = hero_.Body();
    if (body == nullptr)
        return;
    PhysicsWorld::Of(body).SetTransform(body, position, body->GetAngle(), true);
}

// While the hero appears its body is static, and moving ground passes through a static body: a
// ground pulled up under it meanwhile would hold it deep inside once it plays, and the way out of
// such an overlap depends on the order the world meets its contacts (which the level's size
// changes). So it comes into play on top of that ground, lifted straight up, a pixel at a time.
void HeroMotion::LiftOffRaisedGround() {
    b2Body* body = hero_.Body();
    if (body == nullptr)
        return;
    // Nothing is done when the spawn spot is already clear of raised ground.
    const tarvel2d::Vector2 start = ToVector2(body->GetPosition());
    if (!InRaisedGround(start))
        return;
    // One pixel in physics units; a positive Y offset moves the body up.
    constexpr float Step = 1.0f / HeroBodyClip::PixelsPerUnit;
    // Higher than any pull (40 pixels) lifts a ground.
    constexpr int Steps = 60;
    // The first clear height, from 1 to 60 pixels, wins and is logged; if all 60 still overlap,
    // the body stays where it was.
    for (int k = 1; k <= Steps; ++k) {
        const tarvel2d::Vector2 lifted = start + tarvel2d::Vector2(0.0f, Step * static_cast<float>(k));
        if (!InRaisedGround(lifted)) {
            MoveBody(lifted);
            hero_.Game().LogEvent("hero lifted off the ground by " + std::to_string(k) + " px");
            return;
        }
    }
}

// Whether the hero's shapes at that place overlap a ground segment pulled off its rest.
bool HeroMotion::InRaisedGround(tarvel2d::Vector2 position) const {
    b2Body* body = hero_.Body();
    // The fixtures are tested as if the body stood at position with its current angle, without
    // moving it.
    const b2Transform at(b2Vec2(position.X, position.Y), b2Rot(body->GetAngle()));
    for (const b2Fixture* own = body->GetFixtureList(); own != nullptr; own = own->GetNext()) {
        b2AABB box;
        // Only child 0 of each own shape gives the query box, while every child of the other shape
        // is tested below.
        own->GetShape()->ComputeAABB(&box, at, 0);
        for (b2Fixture* fixture : PhysicsUtil::Query(PhysicsWorld::Of(body), box)) {
            // The hero's own fixtures and sensors never count as ground.
            if (fixture->GetBody() == body || fixture->IsSensor())
                continue;
            const std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
            const auto* part = dynamic_cast<const IPlasticinePart*>(object.get());
            // Only plasticine parts pulled off their rest count; any other body in the box is
            // ignored.
            if (part == nullptr || !part->OffRest())
                continue;
            // The query only yields candidates by box; b2TestOverlap makes the exact test against
            // the other body's current transform.
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(own->GetShape(), 0, fixture->GetShape(), child, at, fixture->GetBody()->GetTransform()))
                    return true;
        }
    }
    return false;
}

void HeroMotion::TestContacts(float dt) {
    b2Body* body = hero_.Body();
    // Both flags are cleared each update, so they reflect only contacts touching now.
    touchingPlasticine_ = false;
    onGround_ = false;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching())
            continue;
        b2Body* other = edge->other;
        // Sensor contacts never mark plasticine.
        if (!PhysicsUtil::IsSensor(contact)) {
            std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
            if (object && dynamic_cast<IPlasticinePart*>(object.get()) != nullptr)
                touchingPlasticine_ = true;
        }
        // Ground is any touching body that is not dynamic and that PhysicsUtil::IsSensor does not
        // flag.
        if (other->GetType() != b2_dynamicBody && !PhysicsUtil::IsSensor(other))
            onGround_ = true;
    }
    const float now = hero_.Game().LevelTime();
    if (onGround_)
        lastGroundTime_ = now;
    // Damping starts more than 0.3 s after the last ground contact: left ground at 10.0, it is 0
    // at 10.2 and 0.5 at 10.4.
    body->SetAngularDamping(now - lastGroundTime_ > 0.3f ? 0.5f : 0.0f);
    // Counts unbroken plasticine contact; the first update without it resets the count to zero.
    plasticineContactTime_ = touchingPlasticine_ ? plasticineContactTime_ + dt : 0.0f;
}

float HeroMotion::CapSpeed() {
    b2Body* body = hero_.Body();
    const tarvel2d::Vector2 velocity = ToVector2(body->GetLinearVelocity());
    // The angle is taken before the cap, so the capped velocity keeps the same direction.
    const float angle = tarvel2d::VectorUtil::Atan2(velocity);
    speed_ = velocity.Length();
    // Speedy is given once per HeroMotion: more than 0.2 s of unbroken plasticine contact, at
    // least this speed, and a free hero.
    if (!speedyAwarded_ && plasticineContactTime_ > 0.2f && speed_ >= 11.666667f && hero_.Free()) {
        speedyAwarded_ = true;
        Achievements::AwardAchievement(Achievements::Speedy);
    }
    // MightyBird needs the hero airborne and on no rope.
    if (!mightyBirdAwarded_ && !onGround_ && hero_.RopeCount() == 0 && speed_ >= 33.333332f && hero_.Free()) {
        mightyBirdAwarded_ = true;
        Achievements::AwardAchievement(Achievements::MightyBird);
    }
    const float limit = hero_.RopeCount() > 0 ? HeroBodyClip::RopeSpeedLimit : HeroBodyClip::FreeSpeedLimit;
    // Velocity (6, 8) has length 10; with a limit of 5 it becomes (3, 4). speed_ is capped even
    // for a static body, whose velocity is left alone.
    if (speed_ > limit) {
        speed_ = limit;
        if (body->GetType() != b2_staticBody) {
            const tarvel2d::Vector2 capped = tarvel2d::VectorUtil::ToVector(limit, angle);
            body->SetLinearVelocity({capped.X, capped.Y});
            // The body is woken so the new velocity takes effect in the next step.
            body->SetAwake(true);
        }
    }
    return angle;
}

void HeroMotion::CheckOutOfBorder() {
    b2Body* body = hero_.Body();
    const tarvel2d::Vector2 position = ToVector2(body->GetPosition());
    tarvel2d::Vector2 corrected = position;
    // X is held inside both sides by the margin, Y only below the top; falling out below is left
    // to the fall check.
    corrected.X = std::max(corrected.X, HeroBodyClip::BorderMargin);
    corrected.X = std::min(corrected.X, levelSize_.X - HeroBodyClip::BorderMargin);
    corrected.Y = std::min(corrected.Y, levelSize_.Y - HeroBodyClip::BorderMargin);
    // The body moves only when a clamp changed something.
    if (corrected != position)
        MoveBody(corrected);
}

} // namespace lumbrix
