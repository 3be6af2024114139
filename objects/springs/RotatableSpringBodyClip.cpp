/*
 * A spring the player turns by dragging around a ring. A touch on the ring becomes the rotate
 * touch, and Update snaps the dragged angle to AngleStep steps. It then drives the kinematic body
 * toward that target by angular velocity, and the ring, knob and trajectory preview follow. Art
 * and the preview are made only when the game and its config exist, so each use of circle_, point_
 * and trajectory_ checks for them. rotateTouch_ points at the touch from TouchBegan until its own
 * TouchEnd.
 */
#include "objects/springs/RotatableSpringBodyClip.h"

#include "config/ChapterStyle.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPools.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "objects/ropes/Trajectory.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <cmath>

namespace lumbrix {

namespace {

// Radians: closer than this the spring is set on its target.
constexpr float RotatableSnapEpsilon = 0.0001f;
// Pixels: the knob's distance from the ring's centre in the ring's frame.
constexpr float RotatableKnobDistance = 50.0f;

// Zero gives 0, so a knob never turned stays still while idle.
float RotatableSign(float value) {
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

float RotatableRequiredFloat(const Hashtable& config, const char* key) {
    // A missing width stops loading with an error naming the key.
    if (!config.ContainsKey(key))
        throw tarvel2d::InvalidDataException(ItemValues::Where(key) + " is required for a rotatable spring.");
    return config.GetFloat(key);
}

bool RotatableCanLoadArt() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Without a running game or its config no sprites or particles are loaded, and the spring
    // works without art.
    return game != nullptr && game->Config() != nullptr;
}

std::shared_ptr<tarvel2d::Sprite> RotatableSprite(const char* name) {
    return std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadResource<tarvel2d::ISpriteData>(name));
}

} // namespace

RotatableSpringBodyClip::RotatableSpringBodyClip(LevelBuilderBase* builder, b2Body* body,
                                                 std::shared_ptr<tarvel2d::Node> view,
                                                 std::shared_ptr<Hashtable> config)
    : RotatableSpringBase(builder, body, std::move(view), std::move(config)) {
    width_ = RotatableRequiredFloat(*Config(), "Width");
}

void RotatableSpringBodyClip::Init() {
    RotatableSpringBase::Init();
    LevelScene& game = Game();
    PhysicsWorld::Of(Body()).SetType(Body(), b2_kinematicBody);
    // The tap point is the spring's centre.
    SetLaunchOffset({0.0f, 0.0f});

    // The art shares the view's layer when the view is in the scene, and uses layer 2 otherwise.
    const int layer = View() && View()->Parent() != nullptr ? View()->Layer() : 2;
    if (RotatableCanLoadArt()) {
        point_ = RotatableSprite("chapter5/McRotatorPoint");
        circle_ = RotatableSprite("chapter5/McRotatorCircle");
        circle_->SetScaleVec({1.6f, 1.6f});
        if (game.ChapterIndex() == Chapters::Bonus) {
            point_->SetColor(tarvel2d::Color(186, 251, 23));
            circle_->SetColor(tarvel2d::Color(186, 251, 23));
        }
        game.ContentNode()->AddChild(circle_, layer);
        circle_->AddChild(point_, 0);
        // The knob ignores the ring's opacity, so its own fades are not dimmed by the ring's
        // pulse.
        point_->SetIgnoreParentOpacity(true);
        if (View())
            circle_->SetPosition(View()->Position());
        point_->SetPosition({RotatableKnobDistance, 0.0f});
    }
    if (game.ChapterIndex() == Chapters::Bonus)
        restOpacity_ = 0.9f;

    // The idle speed is randomised for each spring, so knobs on several rings drift out of step.
    // UpdateTouchPoint adds it once per call.
    pointSpeed_ = pointIdleSpeed_ =
        (0.02f + 0.01f * static_cast<float>(tarvel2d::Maths::NextDouble())) / 1.5f;

    if (RotatableCanLoadArt()) {
        trajectory_ = ParticleSystem::Make<lumbrix::Trajectory>(game);
        // Preview power grows with Width: 0.03125 is 1/32, so a width of 64 gives 2.
        trajectory_->SetPower(width_ * 0.03125f);
        game.ContentNode()->AddChild(trajectory_, layer);
    }

    for (b2Fixture* fixture = Body()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        const std::shared_ptr<Hashtable>& settings = PhysicsWorld::FixtureData(fixture).TrySettings();
        // Only the first fixture tagged touch becomes a sensor; it still reports contacts but no
        // longer collides.
        if (settings && ItemValues::String(*settings, "id") == "touch") {
            fixture->SetSensor(true);
            break;
        }
    }
    // Starts the ring and knob at rest, fading to the rest opacity.
    StopActions();
}

std::string RotatableSpringBodyClip::GetClipName() const {
    return Game().ChapterIndex() == Chapters::Bonus ? "McRotatableSpring_6" : "McRotatableSpring";
}

tarvel2d::Vector2 RotatableSpringBodyClip::Centre() const {
    const b2Vec2 p = Body()->GetPosition();
    return {p.x, p.y};
}

int32_t RotatableSpringBodyClip::Priority(tarvel2d::Vector2 point) {
    if (Body() == nullptr)
        return -100;
    const float d = tarvel2d::Vector2::Distance(point, Centre());
    if (d < InnerRadius)
        return Sticked() && tarvel2d::Vector2::Distance(point, TapPoint()) < TapRadius ? 2 : -10;
    return IsRotatorTouched(point) ? 0 : -100;
}

float RotatableSpringBodyClip::TouchDistance(tarvel2d::Vector2 point) {
    if (Body() == nullptr)
        return 0.0f;
    const float d = tarvel2d::Vector2::Distance(point, Centre());
    // This is the distance to the centre or to the ring line, whichever is nearer. A point 2.5
    // from the centre with OuterRadius 3 scores 0.5.
    return std::min(d, std::abs(d - OuterRadius));
}

bool RotatableSpringBodyClip::IsRotatorTouched(tarvel2d::Vector2 point) const {
    // Only one rotate touch runs at a time; while one is active no point counts as on the ring.
    if (rotateTouch_ != nullptr || Body() == nullptr)
        return false;
    return std::abs(tarvel2d::Vector2::Distance(point, Centre()) - OuterRadius) < InnerRadius;
}

float RotatableSpringBodyClip::GetTouchAngle() const {
    // Without an active touch the last angle read is kept.
    if (rotateTouch_ == nullptr || Body() == nullptr)
        return touchAngle_;
    const tarvel2d::Vector2 p = ScreenToWorld(*Game().ContentNode(), rotateTouch_->Position()) - Centre();
    return std::atan2(p.Y, p.X);
}

bool RotatableSpringBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    if (SpringBodyClip::TouchBegan(touch))
        return true;
    if (Body() == nullptr)
        return true;
    const tarvel2d::Vector2 p =
        ScreenToWorld(*Game().ContentNode(), touch.Position());
    if (IsRotatorTouched(p)) {
        RunActions();
        rotateTouch_ = &touch;
        // The body and touch angles are taken at grab time; Update turns the body by how far the
        // touch has turned since.
        startAngle_ = Body()->GetAngle();
        startTouchAngle_ = GetTouchAngle();
    }
    // The touch is claimed even when it misses the ring.
    return true;
}

void RotatableSpringBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    // Any other touch is ignored.
    if (&touch != rotateTouch_)
        return;
    ShowPreview(false);
    rotateTouch_ = nullptr;
    StopActions();
}

void RotatableSpringBodyClip::Restart() {
    RotatableSpringBase::Restart();
    if (Body() != nullptr)
        targetAngle_ = tarvel2d::Maths::SimplifyAngle(0.0f, Body()->GetAngle() - tarvel2d::Maths::Pi,
                                                      tarvel2d::Maths::TwoPi);
}

void RotatableSpringBodyClip::ShowPreview(bool show) {
    // A repeated call with the same state does nothing, so Update may call this every frame.
    if (show == previewShown_)
        return;
    previewShown_ = show;
    if (!trajectory_)
        return;
    if (show)
        trajectory_->Show();
    else
        trajectory_->Hide();
}

void RotatableSpringBodyClip::Update(float dt) {
    b2Body* body = Body();
    if (body == nullptr) {
        RotatableSpringBase::Update(dt);
        return;
    }
    if (rotateTouch_ != nullptr) {
        const float old = touchAngle_;
        touchAngle_ = GetTouchAngle();
        // The direction changes only on a real change, so the idle knob keeps drifting the way it
        // was last turned.
        if (touchAngle_ != old)
            turnDirection_ = RotatableSign(touchAngle_ - old);
        float t = startAngle_ + touchAngle_ - startTouchAngle_;
        const float m = tarvel2d::Maths::ModPositive(t, AngleStep);
        // Snaps t to a multiple of AngleStep, rounding down below HalfAngleStep and up otherwise.
        // With AngleStep 0.5 and HalfAngleStep 0.25, t = 1.3 leaves 0.3 and becomes 1.5, while t =
        // 1.2 leaves 0.2 and becomes 1.0.
        t = m < HalfAngleStep ? t - m : t - m + AngleStep;
        // The target is wrapped to within half a turn of the body, so the body turns the short way
        // round.
        targetAngle_ =
            tarvel2d::Maths::SimplifyAngle(t, body->GetAngle() - tarvel2d::Maths::Pi, tarvel2d::Maths::TwoPi);
        ShowPreview(Sticked() != nullptr);
    } else {
        ShowPreview(false);
    }

    const float angle = body->GetAngle();
    // Within 0.0001 radians the body is stopped and set exactly on the target, and the smoke is
    // aimed at the final angle.
    if (std::abs(angle - targetAngle_) < RotatableSnapEpsilon) {
        if (body->GetType() != b2_staticBody)
            body->SetAngularVelocity(0.0f);
        PhysicsWorld::Of(body).SetTransform(body, Centre(), targetAngle_);
        RefreshSmokeAngle();
    } else if (dt > 0.0f) {
        const float gap = targetAngle_ - angle;
        // The velocity closes the gap over k steps: 5 beyond a quarter turn, otherwise 10. A gap
        // of 1.0 at dt 1/60 gives 60 / 5 = 12 rad/s, a fifth of the gap per step.
        const float k = std::abs(gap) > tarvel2d::Maths::Pi / 4.0f ? 5.0f : 10.0f;
        body->SetAngularVelocity(gap / dt / k);
    }

    if (trajectory_) {
        // The launch axis is a quarter turn past the body's angle.
        const float axis = body->GetAngle() + tarvel2d::Maths::Pi / 2.0f;
        if (trajectory_->Angle() != axis)
            trajectory_->SetAngle(axis);
        // The centre is converted to pixels, then moved PreviewDistance along the axis.
        const tarvel2d::Vector2 at =
            Centre() / Box2DConfig::DefaultConfig().Scale +
            tarvel2d::Vector2(PreviewDistance * std::cos(axis), PreviewDistance * std::sin(axis));
        if (trajectory_->Position() != at)
            trajectory_->SetPosition(at);
    }
    UpdateTouchPoint();
    // The snapped case aimed the smoke above; during a drag it follows every frame.
    if (rotateTouch_ != nullptr)
        RefreshSmokeAngle();
    RotatableSpringBase::Update(dt);
}

void RotatableSpringBodyClip::UpdateTouchPoint() {
    if (rotateTouch_ == nullptr) {
        // While idle the knob speed eases back toward its idle value by at most 0.002 per call,
        // and the knob drifts in the last turn direction.
        pointSpeed_ = tarvel2d::Maths::StepTo(pointSpeed_, pointIdleSpeed_, 0.002f);
        pointAngle_ += RotatableSign(turnDirection_) * pointSpeed_;
    } else {
        const float target = tarvel2d::Maths::SimplifyAngle(touchAngle_, pointAngle_ - tarvel2d::Maths::Pi,
                                                            tarvel2d::Maths::TwoPi);
        // While dragging, the knob chases the touch angle the short way, its speed easing toward a
        // tenth of the remaining gap by at most 0.01 per call.
        pointSpeed_ = tarvel2d::Maths::StepTo(pointSpeed_, std::abs(target - pointAngle_) / 10.0f, 0.01f);
        pointAngle_ = tarvel2d::Maths::StepTo(pointAngle_, target, pointSpeed_);
    }
    if (point_) {
        // The knob sits on a 50 pixel circle in the ring's frame and is turned by its own angle.
        point_->SetPosition(
            {RotatableKnobDistance * std::cos(pointAngle_), RotatableKnobDistance * std::sin(pointAngle_)});
        point_->SetRotation(pointAngle_);
    }
}

void RotatableSpringBodyClip::SetSticked(const std::shared_ptr<BodyClip>& creature) {
    RotatableSpringBase::SetSticked(creature);
    if (!creature) {
        // Ends fading out and hidden whatever it showed.
        ShowPreview(true);
        ShowPreview(false);
    }
}

void RotatableSpringBodyClip::StopActions() {
    if (circle_) {
        circle_->GetTweener().Clean();
        // Clean drops running tweens, including the endless pulse, before fading to the rest
        // opacity.
        tarvel2d::TweeningExtensions::FadeTo(*circle_, 0.5f, restOpacity_);
    }
    if (point_) {
        point_->GetTweener().Clean();
        tarvel2d::TweeningExtensions::FadeTo(*point_, 0.3f, restOpacity_);
    }
}

void RotatableSpringBodyClip::RunActions() {
    // While turning, the ring pulses between 1.0 and 0.7 and the knob fades to full.
    if (circle_)
        RunFadeInOut(*circle_, 1.0f, 0.7f);
    if (point_) {
        point_->GetTweener().Clean();
        tarvel2d::TweeningExtensions::FadeTo(*point_, 0.3f, 1.0f);
    }
}

void RotatableSpringBodyClip::RunFadeInOut(tarvel2d::Node& node, float high, float low) {
    tarvel2d::Tweener& tweener = node.GetTweener();
    tweener.Clean();
    // Each cycle tweens opacity to low over 2.5 s and back to high over 2.5 s, and it repeats
    // until the tweener is cleaned.
    tarvel2d::Sequence* loop = tarvel2d::TweenPools::NewSequence(&node);
    loop->Add(2.5f).Tween(tarvel2d::NodeValues::Opacity, low);
    loop->Add(2.5f).Tween(tarvel2d::NodeValues::Opacity, high);
    tweener.Start(tarvel2d::TweenPools::NewRepeatForever(loop));
}

} // namespace lumbrix
