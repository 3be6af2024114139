/*
 * Lets the player drag a kinematic platform along a rail in the level. A two-step setup is needed:
 * the constructor reads the required config values, and Init, called once the object is shared,
 * swaps in the style's view, builds the rail clip, makes the body kinematic and finds the circle
 * handle. Touch handlers record a grab. Update turns the touch into a clamped target and moves the
 * body toward it. FirstUpdate must run before the target is clamped to the level, since until then
 * the bounds are empty.
 */
#include "objects/devices/DragableBodyClip.h"

#include "config/ChapterStyle.h"
#include "engine/util/Maths.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// Physics units: a body closer than this on both axes counts as at its target and is not moved.
constexpr float DragableMinStep = 0.0001f;
// Rail reach is this many physics units each way, scaled by "scaleX".
constexpr float DragableNearTarget = 1.0f / 30.0f;
constexpr float DragableRailReach = 3.4f;

// A missing key throws instead of falling back to a default.
float DragableRequiredFloat(const Hashtable& config, const char* key) {
    if (!config.ContainsKey(key))
        throw tarvel2d::InvalidDataException(ItemValues::Where(key) + " is required for a draggable.");
    return config.GetFloat(key);
}

tarvel2d::Vector2 DragableToVector(const b2Vec2& v) {
    return {v.x, v.y};
}

} // namespace

DragableBodyClip::DragableBodyClip(LevelBuilderBase* builder, b2Body* body,
                                   std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, view, std::move(config)), view_(std::move(view)) {
    if (body == nullptr)
        throw tarvel2d::InvalidDataException("A draggable needs a body.");
    scaleX_ = DragableRequiredFloat(*Config(), "scaleX");
    rotationDegrees_ = DragableRequiredFloat(*Config(), "rotation");
}

void DragableBodyClip::Init() {
    // An empty name keeps the level's own view; the new view goes to layer 2 of its parent.
    const std::string name = ViewName();
    if (view_ && !name.empty())
        view_ = Builder()->ReplaceClipWithNode(view_, ClipCatalog::Create(name));
    if (view_ && view_->Parent() != nullptr)
        view_->Parent()->ChangeChildLayer(view_, 2);

    // Both start at the body's position, so the platform stays still until a touch moves the
    // target.
    startPosition_ = target_ = DragableToVector(Body()->GetPosition());
    minOffset_ = -DragableRailReach * scaleX_;
    maxOffset_ = DragableRailReach * scaleX_;
    // The rotation is negated into radians, so "rotation" 90 gives the axis (0, −1). The axis has
    // unit length.
    const float angle = tarvel2d::Maths::Radians(-rotationDegrees_);
    axis_ = {std::cos(angle), std::sin(angle)};

    CreateBoundsClip(scaleX_);
    SetAlpha(IdleAlpha);
    PhysicsWorld::Of(Body()).SetType(Body(), b2_kinematicBody);

    // The handle is the first circle fixture whose centre is at least 0.1 off the origin on either
    // axis. A centred circle is skipped.
    for (b2Fixture* fixture = Body()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        if (fixture->GetType() != b2Shape::e_circle)
            continue;
        const b2Vec2 centre = static_cast<const b2CircleShape*>(fixture->GetShape())->m_p;
        if (std::abs(centre.x) >= 0.1f || std::abs(centre.y) >= 0.1f) {
            handleShape_ = fixture;
            break;
        }
    }
    if (handleShape_ == nullptr)
        throw tarvel2d::InvalidDataException(
            "A draggable's body needs a circle fixture off its origin (Hashtable key `shapes`).");
}

std::string DragableBodyClip::ViewName() const {
    const LevelScene& game = Game();
    // Chapter checks come before the white and black styles, so those chapters get their own view
    // whatever the style. The black style keeps the level's view.
    if (game.ChapterIndex() == Chapters::NewFriend)
        return "McDragView_7";
    if (game.ChapterIndex() == Chapters::Last)
        return "McDragView_5";
    if (game.IsWhite())
        return "McDragViewWhite";
    if (game.IsBlack())
        return "";
    return "McDragView_5";
}

void DragableBodyClip::CreateBoundsClip(float) {
    auto rail = ClipCatalog::Create("McDragLimit");
    // The frame as drawn: a double-resolution frame is twice as many texels at half the scale.
    float width = 160.0f;
    if (auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(rail); sprite && sprite->Size().X > 0.0f)
        width = sprite->Size().X;
    // maxOffset_ in pixels. The rail is scaled to span the travel both ways plus 40 pixels past
    // each end. For example, a 100-pixel reach on a 160-texel frame gives (100 + 40) * 2 / 160 =
    // 1.75.
    const float pixels = maxOffset_ / Box2DConfig::DefaultConfig().Scale;
    if (view_) {
        rail->SetPosition(view_->Position());
        rail->SetRotation(view_->Rotation());
    }
    rail->SetScaleX((pixels + 40.0f) * 2.0f / width);
    // Added before the view so the rail draws under it. Without a parented view it goes on layer 1
    // of the content node.
    if (view_ && view_->Parent() != nullptr)
        Builder()->AddChildBefore(rail, *view_);
    else
        Game().ContentNode()->AddChild(rail, 1);
    boundsClip_ = rail;
}

void DragableBodyClip::FirstUpdate() {
    const b2Vec2 centre = handleShape_ != nullptr
                              ? static_cast<const b2CircleShape*>(handleShape_->GetShape())->m_p
                              : b2Vec2(0.0f, 0.0f);
    const tarvel2d::RectangleFloat level = Game().LevelBounds();
    // The bounds limit the body position. Shifting them back by the handle's local offset keeps
    // the handle 20 pixels inside the level edges.
    bounds_ = {level.X - centre.x + BoundsInset, level.Y - centre.y + BoundsInset,
               level.Width - 2.0f * BoundsInset, level.Height - 2.0f * BoundsInset};
}

void DragableBodyClip::SetAlpha(float alpha) {
    // Changes under 0.0001 are ignored. The opacity uses the whole part of the 0–255 value.
    if (std::abs(alpha - alpha_) < 0.0001f)
        return;
    alpha_ = alpha;
    if (boundsClip_)
        boundsClip_->SetOpacityFloat(std::floor(alpha) / 255.0f);
}

tarvel2d::Vector2 DragableBodyClip::TouchPoint(const tarvel2d::Touch& touch) const {
    return ScreenToWorld(*Game().ContentNode(), touch.Position());
}

tarvel2d::Vector2 DragableBodyClip::GripPoint() const {
    return DragableToVector(Body()->GetPosition());
}

bool DragableBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    // Only one touch drags at a time.
    if (touch_ != nullptr || Body() == nullptr)
        return false;
    const tarvel2d::Vector2 point = TouchPoint(touch);
    if (!(tarvel2d::Vector2::Distance(point, GripPoint()) <= GrabRadius))
        return false;
    // Holds a reference to this object while the drag-started handlers run.
    std::shared_ptr<BodyClip> self = shared_from_this();
    returning_ = false;
    touch_ = &touch;
    dragStartedEvent_.SendEvent();
    Game().Flow().ChangeDraggedCount(1);
    dragging_ = true;
    grabPoint_ = point;
    // The body's offset from the start at the grab, so the platform does not jump to the finger.
    grabOffset_ = DragableToVector(Body()->GetPosition()) - startPosition_;
    return true;
}

void DragableBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    if (&touch != touch_)
        return;
    dragging_ = false;
    Game().Flow().ChangeDraggedCount(-1);
    touch_ = nullptr;
    const tarvel2d::Vector2 offset = target_ - startPosition_;
    // Values under 0.005 print as 0.00 rather than a signed near-zero.
    auto clean = [](float x) { return std::abs(x) < 0.005f ? 0.0f : x; };
    char text[80];
    std::snprintf(text, sizeof text, "released offset (%.2f, %.2f)", static_cast<double>(clean(offset.X)),
                  static_cast<double>(clean(offset.Y)));
    Report(text);
}

tarvel2d::Vector2 DragableBodyClip::TargetFor(tarvel2d::Vector2 offset) const {
    const float length = axis_.Length();
    // The offset is projected on the axis and clamped to the rail. For example, at rotation 90
    // with scaleX 1, an offset of (0.5, 5) gives t = −5, clamped to −3.4, so the target is start +
    // (0, 3.4).
    float t = length > 0.0f ? tarvel2d::Vector2::Dot(offset, axis_) / length : 0.0f;
    t = std::clamp(t, minOffset_, maxOffset_);
    return startPosition_ + axis_ * t;
}

void DragableBodyClip::UpdateTouchPosition() {
    if (touch_ == nullptr)
        return;
    const tarvel2d::Vector2 offset = TouchPoint(*touch_) - grabPoint_ + grabOffset_;
    tarvel2d::Vector2 target = TargetFor(offset);
    // max guards against a negative width or height, which would leave clamp with a low end above
    // its high end.
    target.X = std::clamp(target.X, bounds_.X, std::max(bounds_.X, bounds_.X + bounds_.Width));
    target.Y = std::clamp(target.Y, bounds_.Y, std::max(bounds_.Y, bounds_.Y + bounds_.Height));
    target_ = target;
}

void DragableBodyClip::MoveToTarget(float dt) {
    b2Body* body = Body();
    if (body == nullptr || std::abs(dt) < DragableMinStep)
        return;
    const tarvel2d::Vector2 position = DragableToVector(body->GetPosition());
    if (std::abs(position.X - target_.X) < DragableNearTarget &&
        std::abs(position.Y - target_.Y) < DragableNearTarget)
        return;
    // The move is capped at dt times the speed. Half of it is applied at once by transform, and
    // the velocity carries the other half over dt. At dt = 1/60 while dragging, the cap is 1 unit:
    // the body jumps 0.5 and gets 30 units per second.
    tarvel2d::Vector2 step = target_ - position;
    const float cap = dt * (returning_ ? ReturnSpeed : DragSpeed);
    const float length = step.Length();
    if (length > cap && length > 0.0f)
        step = step * (cap / length);
    const tarvel2d::Vector2 velocity = step * (0.5f / dt);
    body->SetLinearVelocity({velocity.X, velocity.Y});
    PhysicsWorld::Of(body).SetTransform(body, position + step * 0.5f, body->GetAngle(), true);
}

void DragableBodyClip::Update(float dt) {
    b2Body* body = Body();
    if (body != nullptr) {
        // Last frame's velocity is cleared first, so it never adds to the new one. The touch is
        // read before moving, so the body follows the current finger position.
        if (body->GetType() != b2_staticBody)
            body->SetLinearVelocity({0.0f, 0.0f});
        if (touch_ != nullptr)
            UpdateTouchPosition();
        MoveToTarget(dt);
        // A body that has become dynamic is pinned instead: it is made static and put back at the
        // start.
        if (dt >= DragableMinStep && body->GetType() == b2_dynamicBody) {
            PhysicsWorld::Of(body).SetType(body, b2_staticBody);
            PhysicsWorld::Of(body).SetTransform(body, startPosition_, body->GetAngle(), true);
        }
    }
    const float goal = dragging_ ? DraggedAlpha : IdleAlpha;
    float alpha = alpha_;
    // Opacity moves 5 per update toward its goal, so going from idle to dragged takes 21 updates.
    if (std::abs(goal - alpha) <= 5.0f)
        alpha = goal;
    else
        alpha += goal > alpha ? 5.0f : -5.0f;
    SetAlpha(alpha);
    LumbrixBodyClip::Update(dt);
}

void DragableBodyClip::Restart() {
    // The body glides back at ReturnSpeed. returning_ is cleared on the next grab.
    target_ = startPosition_;
    returning_ = true;
}

tarvel2d::Vector2 DragableBodyClip::SnotPosition() const {
    const float turn = -RotationOffsetRadians();
    const float y = -60.0f * Box2DConfig::DefaultConfig().Scale;
    // (0, y) is turned by the negated rotation offset, then taken into the world by the body's
    // transform.
    const b2Vec2 local(-y * std::sin(turn), y * std::cos(turn));
    return DragableToVector(Body()->GetWorldPoint(local));
}

void DragableBodyClip::UpdatePosition() {
    if (Body() == nullptr || !view_)
        return;
    // Physics units divided by the scale give the view's pixel position.
    view_->SetPosition(DragableToVector(Body()->GetPosition()) / Box2DConfig::DefaultConfig().Scale);
}

void DragableBodyClip::UpdateRotation() {
    if (Body() == nullptr || !view_)
        return;
    const float rotation = Body()->GetAngle() - RotationOffsetRadians();
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

void DragableBodyClip::Report(const std::string& line) const {
    const auto id = ItemValues::String(*Config(), "id");
    // A config without "id" logs "?".
    Game().LogEvent("drag " + (id ? *id : std::string("?")) + " " + line);
}

} // namespace lumbrix
