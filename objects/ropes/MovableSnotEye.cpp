/*
 * Drives a rope start that a finger can carry from one rope point to another. TouchBegan presses
 * the eye and seeds target_ from the current point. CheckDistance switches to carrying once the
 * finger is past TapReach while the rope is free: it deactivates the rope and removes its start
 * joint. While carrying, each Update calls DragSnot, which eases target_ towards the finger or a
 * free point under it and shifts the eye and every rope part there through MoveTo. When the
 * carrying touch ends, EndMove sets a return speed, Update walks the eye back to CurrentPoint, and
 * on arrival EndSnotDrag makes the body dynamic again and pins a new start joint.
 */
#include "objects/ropes/MovableSnotEye.h"

#include "world/LevelScene.h"
#include "objects/hero/BlackTail.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotBodyClip.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/SnotPoint.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// 50 pixels: how near a free rope point must be to take the carried start.
constexpr float MovableEyePointReach = 1.6666666f;

} // namespace

MovableSnotEye::MovableSnotEye(LevelBuilderBase* builder, b2Body* body,
                               const std::shared_ptr<SnotBodyClip>& rope,
                               const std::shared_ptr<SnotPoint>& point)
    : SnotEye(builder, body, rope), currentPoint_(point), initialPoint_(point) {}

// The point argument is not used; only the rope's joined state decides the result.
int32_t MovableSnotEye::Priority(tarvel2d::Vector2 point) {
    std::shared_ptr<SnotBodyClip> rope = Rope();
    return rope && rope->Joined() ? 1 : 0;
}

// Without a body this gives a default-constructed vector instead of reading through a null body.
tarvel2d::Vector2 MovableSnotEye::EyePosition() const {
    return Body() != nullptr ? ToVector2(Body()->GetPosition()) : tarvel2d::Vector2{};
}

// Seeding target_ with the current point's position makes DragSnot's first eased step start where
// the eye rests. StopParts keeps a fifth of each part's velocity. The touch is always claimed.
bool MovableSnotEye::TouchBegan(tarvel2d::Touch& touch) {
    SetPressed(true);
    if (std::shared_ptr<SnotPoint> point = CurrentPoint(); point && point->Body() != nullptr)
        target_ = ToVector2(point->Body()->GetPosition());
    if (std::shared_ptr<SnotBodyClip> rope = Rope())
        rope->StopParts();
    return true;
}

// The handle is cleared even when it was already empty. jointRemoved_ tells EndSnotDrag to build a
// new joint at the point the eye returns to.
void MovableSnotEye::RemoveStartJoint() {
    std::shared_ptr<SnotBodyClip> rope = Rope();
    if (!rope)
        return;
    if (rope->Data()->StartJoint)
        rope->Data()->World().DestroyJoint(rope->Data()->StartJoint);
    rope->Data()->StartJoint.Reset();
    jointRemoved_ = true;
}

// Nothing happens while a carry is running. When the rope is free and the finger is beyond
// TapReach, the carry starts only if handBack is true; otherwise the call returns and the eye
// stays pressed. When the rope is joined, a finger that far away only unpresses the eye. An active
// rope is deactivated and its snot released before the start joint goes, so the rope is inactive
// while carried.
void MovableSnotEye::CheckDistance(tarvel2d::Touch& touch, bool handBack) {
    if (movingEye_)
        return;
    std::shared_ptr<SnotBodyClip> rope = Rope();
    const float d = DistanceTo(touch);
    if (rope && !rope->Joined() && d > TapReach) {
        if (!handBack)
            return;
        SetPressed(false);
        movingEye_ = true;
        moveTouch_ = &touch;
        if (rope->Active()) {
            rope->SetActive(false);
            rope->ReleaseSnot();
        }
        RemoveStartJoint();
    } else if (d > TapReach) {
        SetPressed(false);
    }
}

// EndMove runs when the lifted touch is the carrying one, or when no carry is running. Another
// finger lifting during a carry leaves the carry going.
void MovableSnotEye::TouchEnd(tarvel2d::Touch& touch) {
    SnotEye::TouchEnd(touch);
    if (&touch == moveTouch_ || moveTouch_ == nullptr)
        EndMove();
}

// The return speed is five times the gap between the eye and its current point, clamped to 400 and
// 1500 times the config Scale. With scale s, gaps below 80s return at the floor and gaps above
// 300s at the ceiling. Without a current point the gap is zero, so the speed is the floor.
void MovableSnotEye::EndMove() {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    tarvel2d::Vector2 point = EyePosition();
    if (std::shared_ptr<SnotPoint> current = CurrentPoint(); current && current->Body() != nullptr)
        point = ToVector2(current->Body()->GetPosition());
    speed_ = std::clamp((point - EyePosition()).Length() * 5.0f, 400.0f * scale, 1500.0f * scale);
    movingEye_ = false;
    moveTouch_ = nullptr;
}

void MovableSnotEye::MoveTo(tarvel2d::Vector2 p) {
    b2Body* body = Body();
    std::shared_ptr<SnotBodyClip> rope = Rope();
    if (body == nullptr || !rope)
        return;
    // This must be taken before SetTransform moves the body, or the offset would read zero and the
    // parts would stay behind. Angles are kept, so the rope keeps its shape.
    const tarvel2d::Vector2 offset = p - ToVector2(body->GetPosition());
    PhysicsWorld& world = rope->Data()->World();
    world.SetTransform(body, p, body->GetAngle());
    for (b2Body* part : rope->Data()->Bodies)
        world.SetTransform(part, ToVector2(part->GetPosition()) + offset, part->GetAngle());
    // The end's trail is carried too: the carry is no swing of the end.
    if (const std::shared_ptr<BlackTail>& tail = rope->Tail())
        tail->Shift(offset);
}

// Making the body kinematic with zero velocities lets it follow the transforms set here instead of
// being moved by the simulation.
void MovableSnotEye::DragSnot() {
    b2Body* body = Body();
    std::shared_ptr<SnotBodyClip> rope = Rope();
    std::shared_ptr<SnotPoint> current = CurrentPoint();
    if (body == nullptr || !rope || moveTouch_ == nullptr)
        return;
    PhysicsWorld& world = rope->Data()->World();
    if (body->GetType() != b2_kinematicBody)
        world.SetType(body, b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2_zero);
    body->SetAngularVelocity(0.0f);

    const tarvel2d::Vector2 p = rope->TouchPoint(*moveTouch_);
    const tarvel2d::Vector2 eye = ToVector2(body->GetPosition());
    tarvel2d::Vector2 pointPosition = eye;
    if (current && current->Body() != nullptr)
        pointPosition = ToVector2(current->Body()->GetPosition());
    tarvel2d::Vector2 target = pointPosition;
    // While the finger is within TapReach of the current point, the target stays on that point.
    if ((p - pointPosition).Length() > TapReach) {
        // When the eye sits on its point (within 0.1 on each axis), the rope's end is pushed with
        // three times the vector from the finger to the eye.
        if (std::abs(eye.X - pointPosition.X) < 0.1f && std::abs(eye.Y - pointPosition.Y) < 0.1f) {
            if (b2Body* end = rope->Body())
                end->ApplyForceToCenter(ToB2((eye - p) * 3.0f), true);
        }
        target = p;
        // The last free point near the finger in the level's list takes the eye.
        for (const std::weak_ptr<BodyClip>& weak : Game().Registry().SnotPoints()) {
            auto point = std::dynamic_pointer_cast<SnotPoint>(weak.lock());
            if (!point || point->Occupied() || point->Body() == nullptr)
                continue;
            const tarvel2d::Vector2 at = ToVector2(point->Body()->GetPosition());
            if ((at - p).Length() >= MovableEyePointReach)
                continue;
            // The previous point is freed inside the loop. When several points are within reach,
            // each later match therefore frees the one taken just before it and fires its Released
            // event, so only the last match stays occupied.
            if (std::shared_ptr<SnotPoint> previous = CurrentPoint(); previous && previous->Occupied()) {
                previous->SetOccupied(false);
                previous->Released().SendEvent();
            }
            target = at;
            currentPoint_ = point;
            point->SetOccupied(true);
        }
    }
    // target_ moves a fifth of the way to the target per call, but at least 0.5. A gap of 10 moves
    // 2, a gap of 1 moves 0.5, and a gap of 0.4 snaps onto the target. A zero gap also snaps, so
    // the division never sees zero.
    const tarvel2d::Vector2 toTarget = target - target_;
    const float distance = toTarget.Length();
    const float step = std::max(distance / 5.0f, 0.5f);
    target_ = distance <= step ? target : target_ + toTarget / distance * step;
    MoveTo(target_);
}

// The joint is rebuilt only when it had been removed and the anchor is not the eye itself. It pins
// the eye to the anchor at the current point's position. jointRemoved_ is cleared either way, so a
// missing anchor or point leaves the rope without a start joint.
void MovableSnotEye::EndSnotDrag() {
    b2Body* body = Body();
    std::shared_ptr<SnotBodyClip> rope = Rope();
    if (body == nullptr || !rope)
        return;
    PhysicsWorld& world = rope->Data()->World();
    world.SetType(body, b2_dynamicBody);
    if (!rope->Active()) {
        rope->SetActive(true);
        rope->StopParts();
    }
    if (jointRemoved_) {
        b2Body* anchor = rope->Data()->AnchorBody();
        std::shared_ptr<SnotPoint> current = CurrentPoint();
        if (anchor != nullptr && current && current->Body() != nullptr && anchor != body) {
            b2RevoluteJointDef def;
            def.Initialize(anchor, body, current->Body()->GetPosition());
            def.collideConnected = false;
            rope->Data()->StartJoint = world.CreateJoint(def);
        }
        jointRemoved_ = false;
        rope->Report("rope start moved");
    }
}

// There are three cases. While carrying, the eye drags. Otherwise, if the eye is off its point by
// 0.0001 or more on either axis, it moves toward the point by speed_ * dt and snaps when closer
// than one step (speed 600 at dt 0.02 moves 12). If it is on its point and the rope is still
// inactive, EndSnotDrag settles it. Because EndSnotDrag reactivates the rope, it runs once per
// return.
void MovableSnotEye::Update(float dt) {
    SnotEye::Update(dt);
    std::shared_ptr<SnotBodyClip> rope = Rope();
    b2Body* body = Body();
    std::shared_ptr<SnotPoint> current = CurrentPoint();
    if (!rope || body == nullptr)
        return;
    if (movingEye_) {
        DragSnot();
    } else if (current && current->Body() != nullptr) {
        const tarvel2d::Vector2 point = ToVector2(current->Body()->GetPosition());
        const tarvel2d::Vector2 eye = ToVector2(body->GetPosition());
        if (std::abs(point.X - eye.X) >= 0.0001f || std::abs(point.Y - eye.Y) >= 0.0001f) {
            const tarvel2d::Vector2 toPoint = point - eye;
            const float distance = toPoint.Length();
            const float step = speed_ * dt;
            MoveTo(distance <= step ? point : eye + toPoint / distance * step);
        } else if (!rope->Active()) {
            EndSnotDrag();
        }
    }
    // The point is lit while the rope is free and dimmed once the rope is joined.
    if (current)
        current->SetLit(!rope->Joined());
}

// Frees the carrying touch, stops the eye as a kinematic body, drops the start joint, deactivates
// the rope, releases and relights the current point, reoccupies the initial point, and lets
// EndMove reset the carry and the speed. The eye is not moved here. Update walks it back to the
// initial point, and EndSnotDrag re-pins it because jointRemoved_ is now set.
void MovableSnotEye::Restart() {
    std::shared_ptr<SnotBodyClip> rope = Rope();
    b2Body* body = Body();
    if (moveTouch_ != nullptr)
        Game().Touches().FreeTouch(*moveTouch_);
    moveTouch_ = nullptr;
    if (body != nullptr && rope) {
        rope->Data()->World().SetType(body, b2_kinematicBody);
        body->SetLinearVelocity(b2Vec2_zero);
    }
    RemoveStartJoint();
    if (rope && rope->Active()) {
        rope->SetActive(false);
        rope->ReleaseSnot();
    }
    if (std::shared_ptr<SnotPoint> current = CurrentPoint()) {
        current->SetLit(true);
        if (current->Occupied()) {
            current->SetOccupied(false);
            current->Released().SendEvent();
        }
    }
    currentPoint_ = initialPoint_;
    if (std::shared_ptr<SnotPoint> initial = InitialPoint())
        initial->SetOccupied(true);
    EndMove();
}

} // namespace lumbrix
