/*
 * Drives the balloon's tail, three sensor bodies joined by two distance joints. Update picks a
 * trailing direction, length and wave from the root's speed and any blocking contact, then eases
 * the joints' rest lengths. Unless the tail is linked, it then pins the root to the balloon and
 * either steers the end back after SpringTail, pulls it to DragTarget, or places the middle and
 * end directly. SetLinked swaps all of that for a dynamic rope on a revolute joint.
 */
#include "objects/balloon/BaloonTail.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_revolute_joint.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

constexpr float kBalloonTailFrequency = 4.0f;
constexpr float kBalloonTailDamping = 1.0f;
// How long a contact above the balloon keeps the tail out of the way (seconds).
constexpr float kBalloonTailBlockTime = 0.3f;
// Half the side-to-side swing of the wave, in physics units, measured across the end offset.
constexpr float kBalloonTailWaveWidth = 0.23333333f;
// Spring-back ends once the end is within this distance of the root.
constexpr float kBalloonTailSpringEnd = 0.2f;
// Physics units: Box2D's own largest length.
constexpr float kBalloonTailMaxLength = 100000.0f;

tarvel2d::Vector2 BalloonTailVec(const b2Vec2& v) {
    return {v.x, v.y};
}

b2Vec2 BalloonTailB2(tarvel2d::Vector2 v) {
    return {v.X, v.Y};
}

float BalloonTailJointLength(const JointHandle& joint) {
    auto* distance = joint.As<b2DistanceJoint>();
    return distance != nullptr ? distance->GetLength() : 0.0f;
}

// Moves the rest length by at most JointStep per call: going from 1.0 to the linked target
// 1.0667/1.6 ≈ 0.667 takes 7 calls.
void BalloonTailStepJoint(const JointHandle& joint, float target) {
    if (auto* distance = joint.As<b2DistanceJoint>())
        distance->SetLength(tarvel2d::Maths::StepTo(distance->GetLength(), target, BaloonTail::JointStep));
}

} // namespace

// Builds the chain straight down from the balloon centre, kinematic and unlinked, with a random
// starting wave phase.
BaloonTail::BaloonTail(PhysicsWorld& world, b2Body* balloonBody) : world_(world), balloonBody_(balloonBody) {
    endOffset_ = {0.0f, -InitialLength};
    tailLength_ = InitialLength;
    wavePhase_ = tarvel2d::Maths::Pi * static_cast<float>(tarvel2d::Maths::NextDouble());
    waveAmount_ = previousWaveAmount_ = 1.0f;
    Visible = true;
    const tarvel2d::Vector2 start = BalloonTailVec(balloonBody->GetPosition());
    root_ = MakeBody(start);
    middle_ = MakeBody(start - tarvel2d::Vector2(0.0f, 0.3333333f));
    end_ = MakeBody(start - tarvel2d::Vector2(0.0f, 0.5333333f));
    rootJoint_ = PhysicsUtil::CreateDistanceJoint(world_, root_, middle_, kBalloonTailFrequency,
                                                  kBalloonTailDamping, false);
    endJoint_ = PhysicsUtil::CreateDistanceJoint(world_, middle_, end_, kBalloonTailFrequency,
                                                 kBalloonTailDamping, false);
    // A large finite limit instead of FLT_MAX: between two kinematic bodies (the idle tail) the
    // joint's mass is 0, and 0 times the bias of FLT_MAX, which overflows to infinity, is NaN.
    for (const JointHandle* joint : {&rootJoint_, &endJoint_})
        if (auto* distance = joint->As<b2DistanceJoint>())
            distance->SetMaxLength(kBalloonTailMaxLength);
}

BaloonTail::~BaloonTail() = default;

// Sensor fixtures, so the tail never pushes anything; its density only counts once a body turns
// dynamic.
b2Body* BaloonTail::MakeBody(tarvel2d::Vector2 position) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position = BalloonTailB2(position);
    def.angle = 0.0f;
    b2Body* body = world_.CreateBody(def);
    b2CircleShape circle;
    circle.m_radius = BodyRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = BodyDensity;
    fixture.friction = Box2DConfig::DefaultConfig().Friction;
    fixture.isSensor = true;
    world_.CreateFixture(body, fixture);
    return body;
}

void BaloonTail::SetType(b2Body* body, int type) {
    world_.SetType(body, static_cast<b2BodyType>(type));
}

void BaloonTail::MoveBody(b2Body* body, tarvel2d::Vector2 position, float angle) {
    world_.SetTransform(body, position, angle);
}

float BaloonTail::RootJointLength() const {
    return BalloonTailJointLength(rootJoint_);
}

float BaloonTail::EndJointLength() const {
    return BalloonTailJointLength(endJoint_);
}

void BaloonTail::SetLinked(bool linked) {
    if (linked == linked_)
        return;
    linked_ = linked;
    if (linked) {
        MoveBody(root_, BalloonTailVec(balloonBody_->GetPosition()), root_->GetAngle());
        b2RevoluteJointDef def;
        def.bodyA = balloonBody_;
        def.bodyB = root_;
        // Anchors at the balloon's own origin; the reference angle keeps the two bodies' present
        // relative angle.
        def.localAnchorA = balloonBody_->GetLocalPoint(balloonBody_->GetPosition());
        def.localAnchorB = b2Vec2(0.0f, 0.0f);
        def.referenceAngle = root_->GetAngle() - balloonBody_->GetAngle();
        def.collideConnected = false;
        linkJoint_ = world_.CreateJoint(def);
        // The whole chain hangs as a rope; the middle is dynamic already after any grab.
        SetType(root_, b2_dynamicBody);
        SetType(middle_, b2_dynamicBody);
        SetType(end_, b2_dynamicBody);
        tailLength_ = LinkedLength;
    } else {
        // The middle stays dynamic here; only the root and end go back under code control, and the
        // shorter length shrinks the joints in Update.
        world_.DestroyJoint(linkJoint_);
        linkJoint_.Reset();
        SetType(root_, b2_kinematicBody);
        SetType(end_, b2_kinematicBody);
        tailLength_ = ReleasedLength;
    }
}

void BaloonTail::SetPositions(tarvel2d::Vector2 point) {
    MoveBody(end_, point, end_->GetAngle());
    MoveBody(middle_, point, middle_->GetAngle());
    MoveBody(root_, point, root_->GetAngle());
}

void BaloonTail::SpringTail(float levelTime) {
    springStart_ = levelTime;
    if (!Dragging) {
        springing_ = true;
        waveAmount_ = 0.0f;
        SetType(end_, b2_dynamicBody);
    }
    SetType(middle_, b2_dynamicBody);
    // After the type change, which may wait for the end of a step.
    const BodyRef middle = world_.RefOf(middle_);
    const BodyRef end = world_.RefOf(end_);
    world_.Change([world = &world_, middle, end] {
        for (const BodyRef& ref : {middle, end})
            if (b2Body* live = world->Resolve(ref))
                live->SetLinearVelocity({0.0f, 0.0f});
    });
}

void BaloonTail::Update(float dt, float levelTime) {
    // Also guards the divisions by dt below.
    if (dt <= 0.0f)
        return;
    const tarvel2d::Vector2 centre = BalloonTailVec(balloonBody_->GetPosition());

    // Something solid and still above the balloon.
    for (b2ContactEdge* edge = balloonBody_->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || PhysicsUtil::IsSensor(contact))
            continue;
        if (edge->other->GetType() != b2_dynamicBody && edge->other->GetPosition().y > centre.Y)
            lastBlockedTime_ = levelTime;
    }

    const tarvel2d::Vector2 rootVelocity = BalloonTailVec(root_->GetLinearVelocity());
    const float s = rootVelocity.Length();
    // Eases 0.1 a frame toward 2.5 times the root's speed, capped at 15; the wave amount then
    // heads for 1 - smoothed/20, so 0.25 at the cap.
    smoothedSpeed_ = tarvel2d::Maths::StepTo(smoothedSpeed_, std::min(2.5f * s, 15.0f), 0.1f);
    wavePhase_ += dt * (smoothedSpeed_ + 1.0f) * 1.4f;
    waveAmount_ = tarvel2d::Maths::StepTo(waveAmount_, 1.0f - smoothedSpeed_ / 20.0f, 0.01f);

    // Opposite the root's motion, or the fixed angle π/2 below speed 0.2; wrapped before the
    // blocked clamp to 0.52–2.62 radians.
    float a = s > 0.2f ? tarvel2d::VectorUtil::Atan2(rootVelocity) + tarvel2d::Maths::Pi : tarvel2d::Maths::Pi / 2.0f;
    a = tarvel2d::Maths::SimplifyAngle(a, -tarvel2d::Maths::Pi / 2.0f, 2.0f * tarvel2d::Maths::Pi);
    if (blocked_)
        a = std::clamp(a, 0.5235988f, 2.617994f);
    // Example: at rest 34/30 ≈ 1.13; at speed 3 or more (14 + 34)/30 = 1.6.
    const float length = (std::min(s / 3.0f, 1.0f) * 14.0f + 34.0f) / 30.0f;
    const tarvel2d::Vector2 target = tarvel2d::VectorUtil::ToVector(length, a);
    const float step = std::max(s * dt * 1.25f, 0.01f);
    // Uses the end offset from before this frame's step, scaled by 1/InitialLength.
    middleOffset_ = tarvel2d::VectorUtil::StepTo(middleOffset_, endOffset_ / InitialLength, step);
    endOffset_ = tarvel2d::VectorUtil::StepTo(endOffset_, target, step);

    tarvel2d::Vector2 across = tarvel2d::VectorUtil::Rotate(endOffset_, -tarvel2d::Maths::Pi / 2.0f);
    const float acrossLength = across.Length();
    const tarvel2d::Vector2 w =
        acrossLength > 0.0f ? across * (kBalloonTailWaveWidth / acrossLength) : tarvel2d::Vector2();
    // The factor runs from -1 to 2×amount - 1: ±w at amount 1, a steady -w at amount 0. The middle
    // leads the end by a quarter turn, using last frame's amount.
    middleWave_ = w * ((std::cos(wavePhase_ + tarvel2d::Maths::Pi / 2.0f) + 1.0f) * previousWaveAmount_ - 1.0f);
    endWave_ = w * ((std::cos(wavePhase_) + 1.0f) * previousWaveAmount_ - 1.0f);
    previousWaveAmount_ = waveAmount_;

    // Runs while linked too, so SetLinked's new length takes effect over several frames; the end
    // joint aims for 0.6 of the root joint.
    BalloonTailStepJoint(rootJoint_, tailLength_ / InitialLength);
    BalloonTailStepJoint(endJoint_, tailLength_ * 0.6f / InitialLength);

    // While linked the rope is left to physics, and blocked_ keeps its last value.
    if (linked_)
        return;
    blocked_ = levelTime - lastBlockedTime_ < kBalloonTailBlockTime;

    MoveBody(root_, centre, balloonBody_->GetAngle());
    root_->SetLinearVelocity(balloonBody_->GetLinearVelocity());
    const tarvel2d::Vector2 rootPosition = centre;
    const tarvel2d::Vector2 endPosition = BalloonTailVec(end_->GetPosition());

    if (springing_) {
        const tarvel2d::Vector2 d = rootPosition - endPosition;
        // On arrival the end turns kinematic and both offsets are taken from where the bodies are,
        // so the free tail resumes without a jump.
        if (d.Length() <= kBalloonTailSpringEnd) {
            springing_ = false;
            SetType(end_, b2_kinematicBody);
            middleOffset_ = BalloonTailVec(middle_->GetPosition()) - rootPosition;
            endOffset_ = endPosition - rootPosition;
            waveAmount_ = 0.0f;
        } else {
            // Steers toward the velocity that would cover the gap in one step, changing by at most
            // 1.5 a frame.
            const tarvel2d::Vector2 velocity =
                tarvel2d::VectorUtil::StepTo(BalloonTailVec(end_->GetLinearVelocity()), d / dt, 1.5f);
            end_->SetLinearVelocity(BalloonTailB2(velocity));
        }
    } else if (Dragging) {
        // Ramps up from springStart_: at dt = 1/60, 0.1 s in gives 12 times the gap per second,
        // and from 0.25 s on, 30 times, half the gap each step.
        const float pull = std::min(levelTime - springStart_, 0.25f) * 2.0f / dt;
        end_->SetLinearVelocity(BalloonTailB2((DragTarget - endPosition) * pull));
    } else {
        MoveBody(end_, rootPosition + endOffset_ + endWave_, 0.0f);
        MoveBody(middle_, rootPosition + middleOffset_ + middleWave_, 0.0f);
    }
}

} // namespace lumbrix
