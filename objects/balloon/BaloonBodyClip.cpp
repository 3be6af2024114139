/*
 * A balloon that the player drags and that can carry the hero. Init sets up the body, a simulated
 * tail whose end body has its own touch object forwarding to the balloon, the fur rings, legs, eye
 * and a spawn portal, then registers the balloon as a weighted position provider and respawns it.
 * Each Update drives the life, carrier, drag and lift helpers, inflates the fur while linked, and
 * requests a restart below FallLimit. A touch starts a drag on a free balloon, or releases the
 * hero when it lands near a linked one.
 */
#include "objects/balloon/BaloonBodyClip.h"

#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/balloon/BaloonPhysics.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/balloon/BaloonTailSprite.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/Portal.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace lumbrix {

// The tail's end.

BaloonBodyClip::TailTouchClip::TailTouchClip(LevelBuilderBase* builder, b2Body* body,
                                             std::weak_ptr<BaloonBodyClip> balloon)
    : LumbrixBodyClip(builder, body, nullptr, nullptr), balloon_(std::move(balloon)) {}

// Each tail-end call forwards to the balloon while it lives; once the balloon is gone, the tail
// end has priority 0, uses the base distance and claims no touch.
int32_t BaloonBodyClip::TailTouchClip::Priority(tarvel2d::Vector2 point) {
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    return balloon ? balloon->Priority(point) : 0;
}

float BaloonBodyClip::TailTouchClip::TouchDistance(tarvel2d::Vector2 point) {
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    return balloon ? balloon->TouchDistance(point) : LumbrixBodyClip::TouchDistance(point);
}

bool BaloonBodyClip::TailTouchClip::TouchBegan(tarvel2d::Touch& touch) {
    std::shared_ptr<BaloonBodyClip> balloon = Balloon();
    return balloon && balloon->TouchBegan(touch);
}

void BaloonBodyClip::TailTouchClip::TouchEnd(tarvel2d::Touch& touch) {
    if (std::shared_ptr<BaloonBodyClip> balloon = Balloon())
        balloon->TouchEnd(touch);
}

void BaloonBodyClip::TailTouchClip::TouchMove(tarvel2d::Touch& touch) {
    if (std::shared_ptr<BaloonBodyClip> balloon = Balloon())
        balloon->TouchMove(touch);
}

// The balloon.

BaloonBodyClip::BaloonBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                               std::shared_ptr<Hashtable> config)
    : FurBodyClip(builder, body, std::move(view), std::move(config)) {
    if (body == nullptr)
        throw tarvel2d::ArgumentException("A balloon needs a body: its item is no circle, box or shape.",
                                          "body");
    // Every balloon's config gets hasDust set to the string true, whatever the level gave.
    Config()->Set("hasDust", std::string("true"));
}

// The carrier drops its hero's teleport listener.
BaloonBodyClip::~BaloonBodyClip() = default;

void BaloonBodyClip::Init() {
    FurBodyClip::Init();
    LevelScene& game = Game();
    b2Body* body = Body();
    PhysicsWorld& world = PhysicsWorld::Of(body);
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    UpdatePosition();

    startPosition_ = baloon::Vec(body->GetPosition());
    // The view is first placed on the body, then its scale is kept as baseScale_.
    baseScale_ = view->ScaleX();

    PhysicsUtil::SetGroupIndex(body, baloon::Group);
    // With sleeping disabled and the body awake, it keeps being simulated even at rest.
    body->SetSleepingAllowed(false);
    body->SetAwake(true);
    b2CircleShape circle;
    // An extra sensor circle of SensorRadius, tagged with number data 0 rather than an object.
    world.CreateFixture(
        body, baloon::CircleDef(circle, baloon::SensorRadius, true),
        [&world](b2Fixture* made) { world.SetFixtureData(made, PhysicsUserData::Number(0.0f)); });
    b2MassData mass;
    body->GetMassData(&mass);
    // The inertia keeps the shape's spread at the new mass.
    mass.I = mass.mass > 0.0f && mass.I > 0.0f ? mass.I * Mass / mass.mass : 0.5f * Mass * 0.25f;
    mass.mass = Mass;
    // The centre of mass is moved to the body origin.
    mass.center.SetZero();
    world.SetMassData(body, mass);

    // shared_from_this requires the balloon to be owned by a shared_ptr before Init.
    std::shared_ptr<BaloonBodyClip> self = std::static_pointer_cast<BaloonBodyClip>(shared_from_this());
    tail_ = std::make_shared<BaloonTail>(world, body);
    // The tail end's touch object holds the balloon weakly, so touches on the tail reach it
    // without keeping it alive.
    tailTouch_ = BodyClip::Make<TailTouchClip>(Builder(), tail_->End(), self);
    tailSprite_ = std::make_shared<BaloonTailSprite>(tail_, baloon::Scale());

    outerFur_ = CreateFur();
    // Both rings ignore the view's opacity; UpdateFurOpacity fades them itself.
    Fur()->SetIgnoreParentOpacity(true);
    outerFur_->SetIgnoreParentOpacity(true);
    // The outer ring stays hidden until inflation pushes furRadius_ past FurRadius.
    outerFur_->SetVisible(false);

    legs_ = ClipFactory::Create("newFriend/McBaloonLegs");
    legs_->SetScale(1.05f);
    view->AddChild(legs_, 0);
    view->AddChild(tailSprite_, 0);
    eye_ = EyeBase::Make<HeroEye>(&game);
    eye_->SetScale(0.7f);
    view->AddChild(eye_, 0);

    spawnPortal_ =
        ParticleSystem::Make<Portal>(&game, startPosition_ / baloon::Scale(), "newFriendSpawn/McFinishPart");
    spawnPortal_->SetTargetScale(0.0f);
    spawnPortal_->SetCurrentScale(0.0f);
    spawnPortal_->SetScaleSpeed(0.1f);
    // The portal is added only when the scene has a content node.
    if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode())
        content->AddChild(spawnPortal_, 8);

    game.Registry().SetBalloon(self);
    // Weight 2 against each touch's 5: with one touch present, a random pick returns the balloon 2
    // times in 7.
    game.Touches().AddPositionProvider({std::static_pointer_cast<IVectorPositionProvider>(self), 2.0f});
    // Respawn runs last, once the tail, fur, eye and portal exist.
    Respawn();
}

// Helpers.

std::shared_ptr<FurCircle> BaloonBodyClip::CreateFur() {
    tarvel2d::Tarvel2DGame* engine = tarvel2d::Tarvel2DGame::Instance();
    // Fur images load through the running engine, so without one this throws.
    if (engine == nullptr)
        throw tarvel2d::InvalidOperationException(
            "Fur images are loaded through the game, which is not running.");
    auto fur = ParticleSystem::Make<FurCircle>(engine->LoadMovieClipData("newFriend/McBaloonGrassAll"),
                                               Settings().StrandCount);
    fur->SetAngleStep(0.31415927f);
    fur->SetRadius(FurRadius);
    if (Clip())
        Clip()->AddChild(fur, 0);
    return fur;
}

void BaloonBodyClip::SpringTail() {
    tail_->SpringTail(Game().LevelTime());
}

bool BaloonBodyClip::CanDie() {
    return life_.CanDie();
}

// The frame.

tarvel2d::Vector2 BaloonBodyClip::PositionVec() const {
    // While linked, or before the tail exists, this is the body's position; otherwise it is the
    // tail end's, so TouchDistance measures from the tail end.
    if (Linked() || !tail_)
        return LumbrixBodyClip::PositionVec();
    return baloon::Vec(tail_->End()->GetPosition());
}

float BaloonBodyClip::TouchDistance(tarvel2d::Vector2 point) const {
    return (PositionVec() - point).Length();
}

float BaloonBodyClip::TouchDistance(tarvel2d::Vector2 point) {
    return (PositionVec() - point).Length();
}

int32_t BaloonBodyClip::Priority(tarvel2d::Vector2) {
    // A linked balloon ranks 2 for touches and a free one 0; the tail end reports the same.
    return Linked() ? 2 : 0;
}

void BaloonBodyClip::Update(float dt) {
    b2Body* body = Body();
    // Nothing runs without a body, or before Init has built the view and the tail.
    if (body == nullptr || !Clip() || !tail_)
        return;

    life_.UpdateEaten();
    carrier_.UpdateSeparation(dt);
    FurBodyClip::Update(dt);
    life_.UpdateSwelling();
    if (!Linked()) {
        // A free balloon gets angular damping 0.1 and its drag cools down; neither happens while
        // linked.
        body->SetAngularDamping(0.1f);
        drag_.CoolDown(dt);
    }
    tail_->Update(dt, Game().LevelTime());
    // The tail sprite and the eye counter-rotate against the view, so they keep their own
    // orientation.
    tailSprite_->SetRotation(-View().Rotation());
    eye_->SetRotation(-View().Rotation());
    UpdateEye();
    eye_->UpdateNode(dt);
    drag_.Update();
    // Lift runs only while linked and not exploding, and inflation stops while exploding.
    if (Linked() && !Exploding())
        lift_.Update();
    if (!Exploding())
        UpdateInflation();
    UpdateFurOpacity();
    // The restart is requested with delay 0 on every frame the body stays below FallLimit.
    if (body->GetPosition().y < FallLimit)
        life_.RequestRestart(0.0f);
}

void BaloonBodyClip::UpdateEye() {
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    b2Body* body = Body();
    if (Linked() && hero && hero->Body() != nullptr) {
        const tarvel2d::Vector2 toHero =
            baloon::Vec(hero->Body()->GetPosition()) - baloon::Vec(body->GetPosition());
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(toHero));
        // Full look distance is reached at 4.3333335 units from the hero; about 2.17 away gives
        // roughly 0.5.
        eye_->SetLookDistance(std::clamp(toHero.Length() / 4.3333335f, 0.0f, 1.0f));
    } else if (eye_->FollowsVelocity()) {
        const tarvel2d::Vector2 velocity = baloon::Vec(body->GetLinearVelocity());
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(velocity));
        // Full look distance is reached at speed 3; at rest the distance is 0.
        eye_->SetLookDistance(std::clamp(velocity.Length() / 3.0f, 0.0f, 1.0f));
    }
}

void BaloonBodyClip::UpdateInflation() {
    // furRadius_ steps by 0.5 toward InflatedFurRadius while linked, and back toward FurRadius
    // otherwise.
    furRadius_ = tarvel2d::Maths::StepTo(furRadius_, Linked() ? InflatedFurRadius : FurRadius, 0.5f);
    Fur()->SetRadius(furRadius_);
    outerFur_->SetRadius(furRadius_);
    outerFur_->SetVisible(furRadius_ > FurRadius);
    // The eye scale grows by 0.35 per FurRadius of inflation: at twice FurRadius it is 1.05.
    eye_->SetScale(0.7f + 0.35f * (furRadius_ - FurRadius) / FurRadius);
    SetBaseWidth(2.0f * furRadius_ + 4.0f);
}

void BaloonBodyClip::UpdateFurOpacity() {
    // The rings ignore the view's opacity: they fade faster and are gone at 0.2.
    const float o = std::max(1.0f - (1.0f - View().OpacityFloat()) * 1.25f, 0.0f);
    Fur()->SetOpacityFloat(std::min(o, 1.0f));
    // The outer ring's opacity is the inflation fraction above FurRadius times o, so at half
    // inflation with o = 1 it is 0.5.
    outerFur_->SetOpacityFloat(std::clamp((Fur()->Radius() - FurRadius) / FurRadius * o, 0.0f, 1.0f));
}

// Carrying.

void BaloonBodyClip::LinkToHero() {
    carrier_.Link();
}

void BaloonBodyClip::ReleaseHero() {
    carrier_.Release();
}

// Touches.

bool BaloonBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    // An exploding, eaten or restarting balloon, or one without a body, claims no touch.
    if (Exploding() || Eaten() || RestartRequested() || Body() == nullptr)
        return false;
    const tarvel2d::Vector2 p = drag_.TouchPoint(touch);
    if (Linked()) {
        // A linked balloon never keeps the touch: a tap within LinkDistance of its body springs
        // the tail and drops the hero, and the touch then goes on to lower-ranked candidates.
        if ((p - baloon::Vec(Body()->GetPosition())).Length() < LinkDistance) {
            SpringTail();
            ReleaseHero();
        }
        return false;
    }
    // On a free balloon the drag helper decides whether to hold the touch.
    return drag_.Grab(touch, p);
}

// Moves are not handled here; the drag advances each frame through drag_.Update in Update.
void BaloonBodyClip::TouchMove(tarvel2d::Touch&) {}

void BaloonBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    drag_.End(touch);
}

// Deaths.

void BaloonBodyClip::Explode() {
    life_.Explode();
}

void BaloonBodyClip::EatSpeedPauseScaleTime(tarvel2d::Vector2 point, float speed, float pause, float scale,
                                            float time) {
    life_.Eat(point, speed, pause, scale, time);
}

void BaloonBodyClip::MarkLevelCompleted() {
    life_.MarkLevelCompleted();
}

// Teleports.

void BaloonBodyClip::Teleport(BodyClip&) {
    // Any drag stops and the hero is dropped before releaseEvent_ is sent.
    drag_.Stop();
    ReleaseHero();
    // Holding this reference keeps the balloon alive through listeners that drop it during the
    // event.
    std::shared_ptr<BodyClip> self = shared_from_this();
    releaseEvent_.SendEvent();
}

void BaloonBodyClip::SetScaleTime(float scale, float time) {
    tarvel2d::TweeningExtensions::ScaleTo(View(), time, scale);
}

void BaloonBodyClip::AfterTeleport() {
    if (b2Body* body = Body())
        tail_->SetPositions(baloon::Vec(body->GetPosition()));
    SpringTail();
}

void BaloonBodyClip::ForceClipPosition() {
    UpdatePosition();
}

// Restart and respawn.

void BaloonBodyClip::Restart() {
    life_.Restart();
}

void BaloonBodyClip::Respawn() {
    life_.Respawn();
}

} // namespace lumbrix
