/*
 * Runs a wheel the player turns by dragging a touch around its ring. The body is kinematic:
 * TurnBody spins it toward targetAngle_, which the touch sets while held and SnapAngle fixes on
 * release. A handle sprite orbits at pointAngle_. It chases the touch while the wheel is held and
 * drifts at an easing speed once released, with its direction set by the last move. Breathing
 * fades on the circle and the handle run under one tag, so each new fade can stop the old one.
 */
#include "objects/devices/RotatorBodyClip.h"

#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPools.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// Tag of the breathing tweens on the circle and the handle.
constexpr int RotatorFadeTag = 0x5237;

// Zero gives zero, so a wheel never turned leaves the idle handle still.
float RotatorSign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Moves value by at most step. Within step it lands exactly on goal.
float RotatorStepTo(float value, float goal, float step) {
    if (std::abs(goal - value) <= step)
        return goal;
    return value + (goal > value ? step : -step);
}

// The angle brought into [centre − π, centre + π).
float RotatorAround(float angle, float centre) {
    // For example, angle 4 around centre 0: floor((4 + π) / 2π) = 1, giving 4 − 2π ≈ −2.28.
    const float low = centre - tarvel2d::Maths::Pi;
    return angle - std::floor((angle - low) / tarvel2d::Maths::TwoPi) * tarvel2d::Maths::TwoPi;
}

std::shared_ptr<tarvel2d::Sprite> RotatorSprite(const std::string& name) {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Throws when no game instance is running to load the images.
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException(
            "Rotator images are loaded through the game, which is not running.");
    return std::make_shared<tarvel2d::Sprite>(
        std::shared_ptr<const tarvel2d::ISpriteData>(game->LoadSpriteData(name)));
}

void RotatorFadeInOut(tarvel2d::Node& node, float high, float low) {
    // Fades to low, then back to high, each over FadeTime, repeated forever under the fade tag.
    tarvel2d::Sequence* loop = tarvel2d::TweenPools::NewSequence(&node);
    loop->Add(RotatorBodyClip::FadeTime).Tween(tarvel2d::NodeValues::Opacity, low);
    loop->Add(RotatorBodyClip::FadeTime).Tween(tarvel2d::NodeValues::Opacity, high);
    node.GetTweener().Start(tarvel2d::TweenPools::NewRepeatForever(loop), RotatorFadeTag);
}

} // namespace

FurSettings RotatorBodyClip::RotatorFur() {
    FurSettings settings;
    settings.StrandCount = 26;
    settings.BaseWidth = 120.0f;
    settings.FurRadius = 60.0f;
    settings.BaseSpriteName = "chapter5/McRotatorBase";
    settings.IsRotator = true;
    return settings;
}

RotatorBodyClip::RotatorBodyClip(LevelBuilderBase* builder, b2Body* body,
                                 std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
    : FurBodyClip(builder, body, std::move(view), std::move(config), RotatorFur()) {
    if (body == nullptr)
        throw tarvel2d::InvalidDataException("A rotator needs a body.");
}

void RotatorBodyClip::Init() {
    // The fur is set up first; the target starts at the current angle so the wheel does not turn
    // on its own.
    FurBodyClip::Init();
    PhysicsWorld::Of(Body()).SetType(Body(), b2_kinematicBody);
    targetAngle_ = Body()->GetAngle();
    circle_ = RotatorSprite("chapter5/McRotatorCircle");
    point_ = RotatorSprite("chapter5/McRotatorPoint");
    if (Clip()) {
        Clip()->AddChild(circle_, 0);
        Clip()->AddChild(point_, 0);
    }
    // A random idle speed between 0.02 and 0.03 radians per update, so wheels drift out of step.
    pointSpeed_ = idleSpeed_ = 0.02f + 0.01f * static_cast<float>(tarvel2d::Maths::NextDouble());
    UpdateHandle();
    StartFades();
}

void RotatorBodyClip::StartFades() {
    // Tagged tweens are stopped first so that a second breathing loop never runs alongside the
    // first.
    circle_->GetTweener().Stop(RotatorFadeTag);
    point_->GetTweener().Stop(RotatorFadeTag);
    RotatorFadeInOut(*circle_, 200.0f / 255.0f, 80.0f / 255.0f);
    RotatorFadeInOut(*point_, 150.0f / 255.0f, 30.0f / 255.0f);
}

void RotatorBodyClip::StopActions() {
    for (const auto& sprite : {circle_, point_}) {
        sprite->GetTweener().Stop(RotatorFadeTag);
        // A half-second fade to a steady opacity, using the same tag so the next StartFades stops
        // it.
        tarvel2d::TweeningExtensions::FadeTo(*sprite, 0.5f, 200.0f / 255.0f, RotatorFadeTag);
    }
}

tarvel2d::Vector2 RotatorBodyClip::TouchPoint(const tarvel2d::Touch& touch) const {
    return ScreenToWorld(*Game().ContentNode(), touch.Position());
}

bool RotatorBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    b2Body* body = Body();
    if (touch_ != nullptr || body == nullptr)
        return false;
    const tarvel2d::Vector2 centre{body->GetPosition().x, body->GetPosition().y};
    const tarvel2d::Vector2 offset = TouchPoint(touch) - centre;
    // The distance is divided by the view's scale so the ring grows with the wheel. A zero scale
    // counts as 1.
    const float scale = Clip() && Clip()->ScaleX() != 0.0f ? std::abs(Clip()->ScaleX()) : 1.0f;
    const float distance = offset.Length() / scale;
    if (distance < TouchMinRadius || distance > TouchMaxRadius)
        return false;
    std::shared_ptr<BodyClip> self = shared_from_this();
    touch_ = &touch;
    // The touch's angle relative to the body, so the wheel does not jump to the finger.
    grabAngle_ = std::atan2(offset.Y, offset.X) - body->GetAngle();
    touched_ = true;
    StopActions();
    return true;
}

void RotatorBodyClip::RefreshAngle() {
    b2Body* body = Body();
    if (touch_ == nullptr || body == nullptr)
        return;
    const tarvel2d::Vector2 offset =
        TouchPoint(*touch_) - tarvel2d::Vector2{body->GetPosition().x, body->GetPosition().y};
    // The target is kept within half a turn of the body, so the gap TurnBody sees is under π. The
    // wheel turns the short way and can go past ±π without a jump.
    targetAngle_ = RotatorAround(std::atan2(offset.Y, offset.X) - grabAngle_, body->GetAngle());
}

void RotatorBodyClip::TouchMove(tarvel2d::Touch& touch) {
    if (&touch != touch_)
        return;
    const float before = targetAngle_;
    RefreshAngle();
    // Its sign decides the snap direction and the way the released handle drifts.
    lastDelta_ = targetAngle_ - before;
}

float RotatorBodyClip::SnapAngle(float angle, float lastDelta) {
    const float marks = angle / AngleStep;
    const float nearest = std::round(marks) * AngleStep;
    // Within a fifth of a step (about 0.079), the target goes to the nearest mark; otherwise it
    // goes to the next mark in the turning direction. For example, 0.5 moving forward snaps to 2
    // steps (0.785) and moving back to 1 step (0.393), while 0.42 snaps to 0.393. A zero delta
    // rounds up.
    if (std::abs(angle - nearest) < AngleStep / 5.0f)
        return nearest;
    return (lastDelta < 0.0f ? std::floor(marks) : std::ceil(marks)) * AngleStep;
}

float RotatorBodyClip::WholeTurn(float angle) {
    const float turns = std::floor(angle / tarvel2d::Maths::TwoPi);
    const float rest = angle - turns * tarvel2d::Maths::TwoPi;
    // For example, 4 radians has a remainder of at least π and gives 2π, while 3 radians gives 0.
    return (rest >= tarvel2d::Maths::Pi ? turns + 1.0f : turns) * tarvel2d::Maths::TwoPi;
}

void RotatorBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    if (&touch != touch_)
        return;
    // The handle keeps its last speed, then eases back to idle in Update.
    pointSpeed_ = lastStep_;
    touched_ = false;
    targetAngle_ = SnapAngle(targetAngle_, lastDelta_);
    StartFades();
    touch_ = nullptr;
    const auto id = ItemValues::String(*Config(), "id");
    const float degrees = tarvel2d::Maths::Degrees(targetAngle_);
    char text[96];
    std::snprintf(text, sizeof text, "rotator %s snapped %.2f", id ? id->c_str() : "?",
                  static_cast<double>(std::abs(degrees) < 0.005f ? 0.0f : degrees));
    Game().LogEvent(text);
}

void RotatorBodyClip::Restart() {
    targetAngle_ = WholeTurn(targetAngle_);
}

tarvel2d::Vector2 RotatorBodyClip::SnotPosition() const {
    return {Body()->GetPosition().x, Body()->GetPosition().y};
}

void RotatorBodyClip::UpdateHandle() {
    if (!point_ || Body() == nullptr)
        return;
    // The body angle is subtracted, so the handle keeps pointAngle_ as the wheel turns.
    const float angle = pointAngle_ - Body()->GetAngle();
    point_->SetPosition({HandleDistance * std::cos(angle), HandleDistance * std::sin(angle)});
}

void RotatorBodyClip::TurnBody() {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    const float gap = targetAngle_ - body->GetAngle();
    // Near the target, the body is set exactly on it and stopped. Otherwise its speed is
    // proportional to the gap, five times the gap when released: a gap of 0.5 turns at 2.5 radians
    // per second, or 10 while held.
    if (std::abs(gap) <= SnapTolerance) {
        PhysicsWorld::Of(body).SetTransform(body, {body->GetPosition().x, body->GetPosition().y},
                                            targetAngle_, true);
        body->SetAngularVelocity(0.0f);
    } else {
        body->SetAngularVelocity(gap * (touched_ ? 20.0f : 5.0f));
    }
}

void RotatorBodyClip::Update(float dt) {
    if (!touched_) {
        // Released, the handle speed eases by 0.003 per update toward idle.
        pointSpeed_ = RotatorStepTo(pointSpeed_, idleSpeed_, 0.003f);
        pointAngle_ += pointSpeed_ * RotatorSign(lastDelta_);
    } else {
        const float goal = targetAngle_ + grabAngle_;
        // Held, the handle angle is first wrapped around the touch angle so it chases the short
        // way. Its speed ramps by 0.01 per update up to 0.2.
        pointAngle_ = RotatorAround(pointAngle_, goal);
        pointSpeed_ = RotatorStepTo(pointSpeed_, 0.2f, 0.01f);
        const float before = pointAngle_;
        pointAngle_ = RotatorStepTo(pointAngle_, goal, pointSpeed_);
        // The last step is kept so a release hands its speed to the drifting handle.
        lastStep_ = std::abs(pointAngle_ - before);
    }
    UpdateHandle();
    // The handle is placed before the body turns, and the fur updates last.
    TurnBody();
    FurBodyClip::Update(dt);
}

} // namespace lumbrix
