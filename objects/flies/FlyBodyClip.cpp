/*
 * Runs a fly in a level: a zero-gravity physics body that rests at home and takes off on timers or
 * when scared. Impulses push it until its flight time is up; then it is pushed home and damped to
 * land. Init adds the fly's own body view to the content node, with a FlyEye and two pairs of
 * wings. From then on, self-scheduled steps (StartFly, Fly, EndFly, the layer changes) and Update
 * drive it. Positions are in physics units, at 30 content pixels per unit.
 */
#include "objects/flies/FlyBodyClip.h"

#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/eyes/EyeAnimation.h"
#include "objects/eyes/FlyEye.h"
#include "objects/flies/FlyWings.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/TouchPositionProvider.h"
#include "world/builder/ItemValues.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

constexpr float FlyPixelsPerUnit = 30.0f;

float FlyRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

tarvel2d::Vector2 FlyVec(const b2Vec2& v) {
    return {v.x, v.y};
}

// The fly draws its own body: the factory's view leaves the level.
std::shared_ptr<tarvel2d::Node> FlyOwnView(const std::shared_ptr<tarvel2d::Node>& factoryView) {
    // A factory view that sits in the tree is detached, so only the fly's own body clip is drawn.
    if (factoryView && factoryView->Parent() != nullptr)
        factoryView->RemoveFromParent();
    return ClipFactory::Create("chapter5/McFlyBody");
}

} // namespace

FlyBodyClip::FlyBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                         std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, FlyOwnView(view), std::move(config)) {
    // Throwing here means no fly is ever built without a body.
    if (body == nullptr)
        throw tarvel2d::ArgumentException("A fly needs a body: its item is no circle, box or shape.", "body");
}

void FlyBodyClip::Init() {
    LevelScene& game = Game();
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    // A level without a content node leaves the view unparented.
    if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode())
        content->AddChild(view, 0);
    UpdatePosition();

    // Make runs the eye's Init, so it watches providers from now on. It is a child of the view,
    // but the fly updates it itself in Update.
    eye_ = EyeBase::Make<FlyEye>(&game, true, PositionVec());
    eye_->SetScale(0.65f);
    view->AddChild(eye_, 0);

    scaredUntil_ = 0.0f;
    // First take-off 7 to 11 seconds after Init.
    ScheduleSelf(&FlyBodyClip::StartFly, 7.0f + 4.0f * FlyRandom());
    home_ = PositionVec();

    leftWings_ = std::make_shared<FlyWings>();
    // The right pair mirrors the left one: its X offset is negated and its X scale is −1.
    leftWings_->SetPosition({-WingOffset.X, WingOffset.Y});
    rightWings_ = std::make_shared<FlyWings>();
    rightWings_->SetPosition(WingOffset);
    rightWings_->SetScaleX(-1.0f);
    view->AddChild(leftWings_, 0);
    view->AddChild(rightWings_, 0);

    // With zero gravity, the fly moves only by impulses and damping.
    Body()->SetGravityScale(0.0f);
}

// Helpers.

void FlyBodyClip::ScheduleSelf(void (FlyBodyClip::*member)(), float delay) {
    // The object's own schedule holds the fly weakly and keeps it for the call.
    Schedule([this, member] { (this->*member)(); }, delay);
}

float FlyBodyClip::LevelTime() const {
    return Game().LevelTime();
}

void FlyBodyClip::Report(const std::string& what) const {
    // A config without an id logs as "?".
    const auto id = ItemValues::String(*Config(), "id");
    Game().LogEvent("fly " + (id ? *id : std::string("?")) + " " + what);
}

void FlyBodyClip::PushAlong(float power, float angle) {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    // The impulse scales with mass, so the speed change is 3 to 6 times power whatever the fly
    // weighs.
    const tarvel2d::Vector2 push =
        tarvel2d::VectorUtil::ToVector((3.0f + 3.0f * FlyRandom()) * power * body->GetMass(), angle);
    body->ApplyLinearImpulse({push.X, push.Y}, body->GetWorldCenter(), true);
}

// Touches and scares.

bool FlyBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    tarvel2d::SoundManager::PlaySound("fly", 0.15f + 0.2f * FlyRandom());
    LevelScene& game = Game();
    if (eye_) {
        // The eye blinks unless it is already animating, and stares at the touch through a forced
        // provider while that provider lives.
        eye_->PlayAnimation(EyeAnimation{"McEyeBlinkMonster", std::nullopt, false, false}, false);
        eye_->SetForcedProvider(game.Touches().GetTouchProvider(touch));
    }
    if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode())
        Scare(content->GlobalToLocal(touch.Position(), true) * (1.0f / FlyPixelsPerUnit));
    // False: the touch is not claimed.
    return false;
}

void FlyBodyClip::Scare(tarvel2d::Vector2 point) {
    // Until ScareLook seconds pass, Update does not point the eye along the flight.
    scaredUntil_ = LevelTime() + ScareLook;
    Report("scared");
    // An airborne fly is pushed straight away from the scare point; a resting one takes off.
    if (flying_)
        FlyOutAngle(1.0f, tarvel2d::VectorUtil::Atan2(PositionVec() - point));
    else
        StartFly();
}

// Flight.

void FlyBodyClip::SetFlying(bool flying) {
    // Wings rest at 30 degrees, mirrored for the right pair, and turn to 0 for flight.
    const float r = flying ? 0.0f : 30.0f * tarvel2d::Maths::RadiansPerDegree;
    auto fold = [flying](const std::shared_ptr<FlyWings>& wings, float rotation) {
        if (!wings)
            return;
        // The tween holds the wings weakly, and the wings switch their flying state only when the
        // turn ends.
        std::weak_ptr<FlyWings> held = wings;
        tarvel2d::TweeningExtensions::RotateTo(*wings, 0.5f, rotation).OnComplete([held, flying]() {
            if (std::shared_ptr<FlyWings> pair = held.lock())
                pair->SetFlying(flying);
        });
    };
    fold(leftWings_, r);
    fold(rightWings_, -r);
}

void FlyBodyClip::StartFly() {
    const bool wasFlying = flying_;
    flying_ = true;
    SetFlying(true);
    landed_ = false;
    // A repeat call while flying only pushes again. The first take-off sets the damping, picks a
    // flight end 30 to 45 s away and changes layer after 0.3 s.
    if (!wasFlying) {
        tarvel2d::SoundManager::PlaySound("fly", 0.3f);
        if (b2Body* body = Body())
            body->SetLinearDamping(0.7f);
        flightEnd_ = LevelTime() + 30.0f + 15.0f * FlyRandom();
        ScheduleSelf(&FlyBodyClip::ToBackground, 0.3f);
    }
    Fly();
}

void FlyBodyClip::Fly() {
    if (!flying_ || Body() == nullptr)
        return;
    // Ends only once time is up and the fly's Y is at least home's Y.
    if (LevelTime() >= flightEnd_ && PositionVec().Y >= home_.Y) {
        EndFly();
        return;
    }
    FlyOut(1.0f);
    // Each push schedules the next one 7 to 11 s later; a pending call returns at once once
    // flying_ is false.
    ScheduleFly();
}

void FlyBodyClip::ScheduleFly() {
    ScheduleSelf(&FlyBodyClip::Fly, 7.0f + 4.0f * FlyRandom());
}

void FlyBodyClip::FlyOut(float power) {
    const tarvel2d::Vector2 position = PositionVec();
    float angle;
    // Within HomeRange of home the fly pushes at a random angle from 15 to 165 degrees; farther
    // away it heads home within ±30 degrees.
    if ((position - home_).Length() <= HomeRange)
        angle = 15.0f * tarvel2d::Maths::RadiansPerDegree +
                150.0f * tarvel2d::Maths::RadiansPerDegree * FlyRandom();
    else
        angle = tarvel2d::VectorUtil::Atan2(home_ - position) +
                60.0f * tarvel2d::Maths::RadiansPerDegree * FlyRandom() -
                30.0f * tarvel2d::Maths::RadiansPerDegree;
    FlyOutAngle(power, angle);
}

void FlyBodyClip::FlyOutAngle(float power, float angle) {
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        tarvel2d::TweeningExtensions::ScaleTo(*view, 1.2f, 0.6f + 0.35f * FlyRandom());
    PushAlong(power, angle);
}

void FlyBodyClip::EndFly() {
    if (b2Body* body = Body()) {
        // Velocity is zeroed first, so the velocity after the impulse is the offset to home times
        // 6 / HomeRange, whatever the mass; at home no impulse is applied.
        body->SetLinearVelocity(b2Vec2_zero);
        // mass × distance × 0.9 along the way home: no direction to normalise, none needed at home.
        const tarvel2d::Vector2 push = (home_ - PositionVec()) * (body->GetMass() * 6.0f / HomeRange);
        if (push.X != 0.0f || push.Y != 0.0f)
            body->ApplyLinearImpulse({push.X, push.Y}, body->GetWorldCenter(), true);
    }
    flying_ = false;
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        tarvel2d::TweeningExtensions::ScaleTo(*view, 1.2f, 1.0f);
    // Next take-off in 10 to 20 s; the view returns to layer 0 after 0.3 s.
    ScheduleSelf(&FlyBodyClip::StartFly, 10.0f + 10.0f * FlyRandom());
    ScheduleSelf(&FlyBodyClip::ToForeground, 0.3f);
}

void FlyBodyClip::ToBackground() {
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    // Changing the layer needs a parent; an unparented view is left alone.
    if (view && view->Parent() != nullptr)
        view->Parent()->ChangeChildLayer(view, -3);
}

void FlyBodyClip::ToForeground() {
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    if (view && view->Parent() != nullptr)
        view->Parent()->ChangeChildLayer(view, 0);
}

void FlyBodyClip::TryStop() {
    b2Body* body = Body();
    // Lands only once, and only within LandRange of home; damping of 10 then stops it near there.
    if (landed_ || body == nullptr || (home_ - PositionVec()).Length() > LandRange)
        return;
    body->SetLinearDamping(10.0f);
    SetFlying(false);
    landed_ = true;
    Report("landed");
}

void FlyBodyClip::CheckOutOfBorder() {
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    if (!view)
        return;
    const tarvel2d::Vector2 p = view->Position();
    const tarvel2d::Vector2 size = Game().LevelSize();
    float from;
    // Each update pushes from at most one edge, in this order: X low 0–45°, X high 135–180°, Y
    // high −135 to −90°, Y low 45–90°.
    if (p.X < BorderMargin)
        from = 0.0f;
    else if (p.X > size.X - BorderMargin)
        from = 135.0f;
    else if (p.Y > size.Y - BorderMargin)
        from = -135.0f;
    else if (p.Y < BorderMargin)
        from = 45.0f;
    else
        return;
    PushAlong(1.0f, (from + 45.0f * FlyRandom()) * tarvel2d::Maths::RadiansPerDegree);
}

void FlyBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    // The parent does not update the eye, so the fly drives it even without a body.
    if (eye_)
        eye_->UpdateNode(dt);
    b2Body* body = Body();
    if (body == nullptr)
        return;
    if (!flying_ && !landed_)
        TryStop();
    if (eye_) {
        // The eye follows providers by default, and each update may override that again.
        eye_->SetFollowsProvider(true);
        const tarvel2d::Vector2 v = FlyVec(body->GetLinearVelocity());
        // Calm means the scare time has passed. A speed of 1.5 units per second gives a look
        // distance of 0.75; 2 or more gives 1.
        if (flying_ && LevelTime() >= scaredUntil_ && v.Length() > 1.0f) {
            // A calm flying fly looks where it flies.
            eye_->SetFollowsProvider(false);
            eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(v));
            eye_->SetLookDistance(std::clamp(v.Length() * 0.5f, 0.0f, 1.0f));
        }
    }
    if (flying_)
        CheckOutOfBorder();
    // The registry's hero, when it has a body, scares the fly within HeroScareRange at most once
    // per HeroScarePause seconds, and the fly flees from the hero's position.
    if (std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>()) {
        if (b2Body* heroBody = hero->Body()) {
            const tarvel2d::Vector2 heroPosition = FlyVec(heroBody->GetPosition());
            if ((PositionVec() - heroPosition).Length() < HeroScareRange && nextHeroScare_ < LevelTime()) {
                nextHeroScare_ = LevelTime() + HeroScarePause;
                Scare(heroPosition);
            }
        }
    }
}

} // namespace lumbrix
