#include "objects/balloon/BaloonBodyClip.h"

#include "config/Sounds.h"
#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/balloon/BaloonTailSprite.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/Explosion.h"
#include "objects/particles/Portal.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

constexpr int16_t kBalloonGroup = -2;
constexpr float kBalloonSensorRadius = 1.0f;
constexpr float kBalloonRespawnStep = 0.2f;
constexpr float kBalloonGrowTime = 0.7f;

tarvel2d::Vector2 BalloonVec(const b2Vec2& v) {
    return {v.x, v.y};
}

float BalloonScale() {
    return Box2DConfig::DefaultConfig().Scale;
}

std::string BalloonPointText(tarvel2d::Vector2 p) {
    auto clean = [](float x) { return std::fabs(x) < 0.005f ? 0.0f : x; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(clean(p.X)),
                  static_cast<double>(clean(p.Y)));
    return text;
}

// A circle of radius r centred on the body, in the balloon's collision group.
b2FixtureDef BalloonCircleDef(b2CircleShape& circle, float radius, bool sensor) {
    circle.m_radius = radius;
    circle.m_p.SetZero();
    b2FixtureDef def;
    def.shape = &circle;
    def.density = 0.0f;
    def.friction = Box2DConfig::DefaultConfig().Friction;
    def.isSensor = sensor;
    def.filter.groupIndex = kBalloonGroup;
    return def;
}

} // namespace

// The tail's end.

BaloonBodyClip::TailTouchClip::TailTouchClip(LevelBuilderBase* builder, b2Body* body,
                                             std::weak_ptr<BaloonBodyClip> balloon)
    : LumbrixBodyClip(builder, body, nullptr, nullptr), balloon_(std::move(balloon)) {}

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
    Config()->Set("hasDust", std::string("true"));
}

BaloonBodyClip::~BaloonBodyClip() {
    if (std::shared_ptr<HeroBodyClip> hero = listenedHero_.lock())
        hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
}

void BaloonBodyClip::Init() {
    FurBodyClip::Init();
    LevelScene& game = Game();
    b2Body* body = Body();
    PhysicsWorld& world = PhysicsWorld::Of(body);
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    UpdatePosition();

    startPosition_ = BalloonVec(body->GetPosition());
    baseScale_ = view->ScaleX();

    PhysicsUtil::SetGroupIndex(body, kBalloonGroup);
    body->SetSleepingAllowed(false);
    body->SetAwake(true);
    b2CircleShape circle;
    world.CreateFixture(
        body, BalloonCircleDef(circle, kBalloonSensorRadius, true),
        [&world](b2Fixture* made) { world.SetFixtureData(made, PhysicsUserData::Number(0.0f)); });
    b2MassData mass;
    body->GetMassData(&mass);
    // The inertia keeps the shape's spread at the new mass.
    mass.I = mass.mass > 0.0f && mass.I > 0.0f ? mass.I * Mass / mass.mass : 0.5f * Mass * 0.25f;
    mass.mass = Mass;
    mass.center.SetZero();
    world.SetMassData(body, mass);

    std::shared_ptr<BaloonBodyClip> self = std::static_pointer_cast<BaloonBodyClip>(shared_from_this());
    tail_ = std::make_shared<BaloonTail>(world, body);
    tailTouch_ = BodyClip::Make<TailTouchClip>(Builder(), tail_->End(), self);
    tailSprite_ = std::make_shared<BaloonTailSprite>(tail_, BalloonScale());

    outerFur_ = CreateFur();
    Fur()->SetIgnoreParentOpacity(true);
    outerFur_->SetIgnoreParentOpacity(true);
    outerFur_->SetVisible(false);

    legs_ = ClipFactory::Create("newFriend/McBaloonLegs");
    legs_->SetScale(1.05f);
    view->AddChild(legs_, 0);
    view->AddChild(tailSprite_, 0);
    eye_ = EyeBase::Make<HeroEye>(&game);
    eye_->SetScale(0.7f);
    view->AddChild(eye_, 0);

    spawnPortal_ =
        ParticleSystem::Make<Portal>(&game, startPosition_ / BalloonScale(), "newFriendSpawn/McFinishPart");
    spawnPortal_->SetTargetScale(0.0f);
    spawnPortal_->SetCurrentScale(0.0f);
    spawnPortal_->SetScaleSpeed(0.1f);
    if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode())
        content->AddChild(spawnPortal_, 8);

    heroTeleportHandler_ = [this] { OnHeroTeleport(); };
    game.Registry().SetBalloon(self);
    game.Touches().AddPositionProvider({std::static_pointer_cast<IVectorPositionProvider>(self), 2.0f});
    Respawn();
}

// Helpers.

tarvel2d::Action BaloonBodyClip::ScheduleSelf(void (BaloonBodyClip::*member)(), float delay) {
    // The object's own schedule: it holds the balloon weakly and keeps it for the call.
    return Schedule([this, member] { (this->*member)(); }, delay);
}

void BaloonBodyClip::Cancel(tarvel2d::Action& token) {
    UnSchedule(token);
    token = nullptr;
}

float BaloonBodyClip::LevelTime() const {
    return Game().LevelTime();
}

void BaloonBodyClip::Report(const std::string& line) const {
    Game().LogEvent(line);
}

tarvel2d::Vector2 BaloonBodyClip::TouchPoint(const tarvel2d::Touch& touch) const {
    return Game().ContentNode()->GlobalToLocal(touch.Position(), true) * BalloonScale();
}

std::shared_ptr<FurCircle> BaloonBodyClip::CreateFur() {
    tarvel2d::Tarvel2DGame* engine = tarvel2d::Tarvel2DGame::Instance();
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
    tail_->SpringTail(LevelTime());
}

bool BaloonBodyClip::CanDie() {
    b2Body* body = Body();
    return body != nullptr && body->IsEnabled() && !exploding_ && !eaten_ && !restartRequested_;
}

float BaloonBodyClip::LiftAcceleration(int32_t ropes, float y, float top, bool boosted) {
    const float d = top - y;
    const float range = boosted ? 2.0f * TopRange : TopRange;
    float a = 28.0f + 2.0f * static_cast<float>(ropes);
    if (d < range)
        a -= (1.0f - d / range) * 44.0f;
    return std::max(a, MinLift);
}

// The frame.

tarvel2d::Vector2 BaloonBodyClip::PositionVec() const {
    if (linked_ || !tail_)
        return LumbrixBodyClip::PositionVec();
    return BalloonVec(tail_->End()->GetPosition());
}

float BaloonBodyClip::TouchDistance(tarvel2d::Vector2 point) const {
    return (PositionVec() - point).Length();
}

float BaloonBodyClip::TouchDistance(tarvel2d::Vector2 point) {
    return (PositionVec() - point).Length();
}

int32_t BaloonBodyClip::Priority(tarvel2d::Vector2) {
    return linked_ ? 2 : 0;
}

void BaloonBodyClip::Update(float dt) {
    b2Body* body = Body();
    if (body == nullptr || !Clip() || !tail_)
        return;

    if (eaten_) {
        const tarvel2d::Vector2 position = BalloonVec(body->GetPosition());
        const tarvel2d::Vector2 next = tarvel2d::VectorUtil::StepTo(position, eatTarget_, eatSpeed_);
        if (next != position)
            PhysicsWorld::Of(body).SetTransform(body, next, body->GetAngle(), true);
    }
    UpdateHeroSeparation(dt);
    FurBodyClip::Update(dt);
    if (exploding_ && !restarting_)
        UpdateSwelling();
    if (!linked_) {
        body->SetAngularDamping(0.1f);
        grabCooldown_ = std::max(grabCooldown_ - dt, 0.0f);
    }
    tail_->Update(dt, LevelTime());
    tailSprite_->SetRotation(-View().Rotation());
    eye_->SetRotation(-View().Rotation());
    UpdateEye();
    eye_->UpdateNode(dt);
    if (dragTouch_ != nullptr)
        UpdateDrag();
    if (linked_ && !exploding_)
        UpdateLift();
    if (!exploding_)
        UpdateInflation();
    UpdateFurOpacity();
    if (body->GetPosition().y < FallLimit)
        RequestRestart(0.0f);
}

void BaloonBodyClip::UpdateHeroSeparation(float dt) {
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    b2Body* heroBody = hero ? hero->Body() : nullptr;
    if (linked_ || exploding_ || heroBody == nullptr) {
        separationTime_ = 0.0f;
        return;
    }
    b2Body* body = Body();
    const tarvel2d::Vector2 delta = BalloonVec(heroBody->GetPosition()) - BalloonVec(body->GetPosition());
    const float d = delta.Length();
    if (d >= LinkDistance) {
        separationTime_ = 0.0f;
        return;
    }
    separationTime_ += dt;
    if (separationTime_ < SeparationDelay)
        return;
    const b2Vec2 force(delta.X * (d - 1.0f) * 40.0f, 0.0f);
    body->ApplyForceToCenter(force, true);
    heroBody->ApplyForceToCenter(-force, true);
}

void BaloonBodyClip::UpdateSwelling() {
    if (explosionTicks_ < SwellTicks) {
        const auto u = static_cast<float>(tarvel2d::Maths::NextDouble());
        const float d = pulseDirection_ > 0 ? 0.02f + 0.02f * u : -(0.016f + 0.004f * u);
        View().SetScaleVec({View().ScaleX() + d, View().ScaleY() + d});
        if (++pulseStep_ > 2) {
            pulseStep_ = 0;
            pulseDirection_ = -pulseDirection_;
        }
        ++explosionTicks_;
    } else if (explosionTicks_ == SwellTicks) {
        explosionTicks_ = SwellTicks + 1;
        DoExplode();
    }
}

void BaloonBodyClip::UpdateEye() {
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    b2Body* body = Body();
    if (linked_ && hero && hero->Body() != nullptr) {
        const tarvel2d::Vector2 toHero =
            BalloonVec(hero->Body()->GetPosition()) - BalloonVec(body->GetPosition());
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(toHero));
        eye_->SetLookDistance(std::clamp(toHero.Length() / 4.3333335f, 0.0f, 1.0f));
    } else if (eye_->FollowsVelocity()) {
        const tarvel2d::Vector2 velocity = BalloonVec(body->GetLinearVelocity());
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(velocity));
        eye_->SetLookDistance(std::clamp(velocity.Length() / 3.0f, 0.0f, 1.0f));
    }
}

void BaloonBodyClip::UpdateDrag() {
    b2Body* body = Body();
    const tarvel2d::Vector2 centre = BalloonVec(body->GetPosition());
    tarvel2d::Vector2 p = TouchPoint(*dragTouch_);
    const tarvel2d::Vector2 away = p - centre;
    if (away.Length() > DragReach)
        p = centre + away * (DragReach / away.Length());
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    if (hero && hero->Body() != nullptr) {
        const tarvel2d::Vector2 heroPosition = BalloonVec(hero->Body()->GetPosition());
        if ((p - heroPosition).Length() < LinkDistance && (centre - heroPosition).Length() < LinkReach) {
            p = heroPosition;
            LinkToHero();
        }
    }
    tail_->DragTarget = p;
}

void BaloonBodyClip::UpdateLift() {
    b2Body* body = Body();
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    const tarvel2d::Vector2 size = Game().LevelSize() * BalloonScale();
    const tarvel2d::Vector2 position = BalloonVec(body->GetPosition());
    const bool boosted = position.X > size.X - RightEdgeRange;
    const float range = boosted ? 2.0f * TopRange : TopRange;
    b2Vec2 velocity = body->GetLinearVelocity();
    velocity.y = std::max(velocity.y, -4.2f);
    if (size.Y - position.Y < range && velocity.y < -1.0f)
        velocity.y = tarvel2d::Maths::StepTo(velocity.y, -1.0f, 1.0f);
    body->SetLinearVelocity(velocity);
    const int32_t ropes = ropeCount_ + (hero ? hero->RopeCount() : 0);
    lift_ = tarvel2d::Maths::StepTo(lift_, LiftAcceleration(ropes, position.Y, size.Y, boosted), 2.0f);
    body->ApplyForceToCenter({0.0f, lift_ * body->GetMass()}, true);
}

void BaloonBodyClip::UpdateInflation() {
    furRadius_ = tarvel2d::Maths::StepTo(furRadius_, linked_ ? InflatedFurRadius : FurRadius, 0.5f);
    Fur()->SetRadius(furRadius_);
    outerFur_->SetRadius(furRadius_);
    outerFur_->SetVisible(furRadius_ > FurRadius);
    eye_->SetScale(0.7f + 0.35f * (furRadius_ - FurRadius) / FurRadius);
    SetBaseWidth(2.0f * furRadius_ + 4.0f);
}

void BaloonBodyClip::UpdateFurOpacity() {
    // The rings ignore the view's opacity: they fade faster and are gone at 0.2.
    const float o = std::max(1.0f - (1.0f - View().OpacityFloat()) * 1.25f, 0.0f);
    Fur()->SetOpacityFloat(std::min(o, 1.0f));
    outerFur_->SetOpacityFloat(std::clamp((Fur()->Radius() - FurRadius) / FurRadius * o, 0.0f, 1.0f));
}

void BaloonBodyClip::RequestRestart(float delay) {
    if (levelCompleted_ || restartRequested_)
        return;
    restartRequested_ = true;
    Game().Flow().Fail(delay);
}

// Linking.

void BaloonBodyClip::LinkToHero() {
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    b2Body* heroBody = hero ? hero->Body() : nullptr;
    if (linked_ || heroBody == nullptr || !snotEnabled_ || !CanDie())
        return;
    tarvel2d::SoundManager::PlayRandomSound(Sounds::LeapOn(), 0.5f);
    linked_ = true;
    snotEnabled_ = false;
    tail_->SetLinked(true);

    b2Body* end = tail_->End();
    PhysicsWorld& world = PhysicsWorld::Of(end);
    const tarvel2d::Vector2 heroPosition = BalloonVec(heroBody->GetPosition());
    world.SetTransform(end, heroPosition, end->GetAngle(), true);
    b2RevoluteJointDef def;
    def.bodyA = end;
    def.bodyB = heroBody;
    // The end lies on the hero's centre once moved.
    def.localAnchorA.SetZero();
    def.localAnchorB.SetZero();
    def.referenceAngle = heroBody->GetAngle() - end->GetAngle();
    def.collideConnected = false;
    heroJoint_ = world.CreateJoint(def);

    EndTailDrag();
    eye_->SetFollowsVelocity(false);
    eye_->SetLookDistance(0.0f);
    eye_->SetLookDistance(0.3f);
    b2Body* body = Body();
    body->SetLinearDamping(1.0f);
    body->SetAngularDamping(1.0f);
    lift_ = 0.0f;
    ScheduleSelf(&BaloonBodyClip::CreateBaloon, 0.2f);

    std::shared_ptr<BodyClip> self = shared_from_this();
    Report("balloon linked hero at " + BalloonPointText(heroPosition));
    releaseEvent_.SendEvent();
    hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
    hero->TeleportEvent().AddListener(heroTeleportHandler_);
    listenedHero_ = hero;
    linkedEvent_.SendEvent();
}

void BaloonBodyClip::CreateBaloon() {
    b2Body* body = Body();
    if (!linked_ || solidFixture_ != nullptr || body == nullptr)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    b2CircleShape circle;
    std::weak_ptr<BodyClip> weak = weak_from_this();
    world.CreateFixture(body, BalloonCircleDef(circle, kBalloonSensorRadius, false),
                        [this, weak, &world](b2Fixture* made) {
                            world.SetFixtureData(made, PhysicsUserData::Number(0.0f));
                            if (weak.lock())
                                solidFixture_ = made;
                        });
}

void BaloonBodyClip::ReleaseHero() {
    if (!linked_)
        return;
    tarvel2d::SoundManager::PlayRandomSound(Sounds::LeapOff(), 0.5f);
    linked_ = false;
    if (std::shared_ptr<HeroBodyClip> hero = listenedHero_.lock())
        hero->TeleportEvent().RemoveListener(heroTeleportHandler_);
    listenedHero_.reset();
    if (tail_->Dragging) {
        tail_->Dragging = false;
        SpringTail();
    }
    tail_->SetLinked(false);
    if (b2Body* body = Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        world.DestroyJoint(heroJoint_);
        if (solidFixture_ != nullptr)
            world.DestroyFixture(solidFixture_);
    }
    heroJoint_.Reset();
    solidFixture_ = nullptr;
    snotEnabled_ = true;
    eye_->SetFollowsVelocity(true);
    dragTouch_ = nullptr;
    grabCooldown_ = GrabCooldownTime;
    ScheduleSelf(&BaloonBodyClip::RefreshDamping, 0.2f);
    Report("balloon released");
}

void BaloonBodyClip::RefreshDamping() {
    b2Body* body = Body();
    if (linked_ || body == nullptr)
        return;
    body->SetLinearDamping(0.0f);
    body->SetAngularDamping(0.1f);
}

void BaloonBodyClip::OnHeroTeleport() {
    ReleaseHero();
    SpringTail();
}

// Touches.

bool BaloonBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    if (exploding_ || eaten_ || restartRequested_ || Body() == nullptr)
        return false;
    const tarvel2d::Vector2 p = TouchPoint(touch);
    if (linked_) {
        if ((p - BalloonVec(Body()->GetPosition())).Length() < LinkDistance) {
            SpringTail();
            ReleaseHero();
        }
        return false;
    }
    if (grabCooldown_ > 0.0f || (p - BalloonVec(tail_->End()->GetPosition())).Length() >= GrabRadius)
        return false;
    tarvel2d::SoundManager::PlaySound("leapOn1", 0.5f);
    dragTouch_ = &touch;
    tail_->DragTarget = p;
    if (!tail_->Dragging) {
        tail_->Dragging = true;
        SpringTail();
    }
    return true;
}

void BaloonBodyClip::TouchMove(tarvel2d::Touch&) {}

void BaloonBodyClip::TouchEnd(tarvel2d::Touch& touch) {
    if (&touch == dragTouch_)
        EndTailDrag();
}

void BaloonBodyClip::EndTailDrag() {
    if (tail_ && tail_->Dragging) {
        tail_->Dragging = false;
        SpringTail();
    }
    dragTouch_ = nullptr;
}

// Deaths.

void BaloonBodyClip::Explode() {
    if (!CanDie())
        return;
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    const bool carried = linked_ && hero && hero->Body() != nullptr;
    const tarvel2d::Vector2 heroPosition =
        carried ? BalloonVec(hero->Body()->GetPosition()) : tarvel2d::Vector2();
    EndTailDrag();
    ReleaseHero();
    StopRespawnActions();
    exploding_ = true;
    explosionTicks_ = 0;
    pulseStep_ = 0;
    pulseDirection_ = 1;
    std::shared_ptr<BodyClip> self = shared_from_this();
    Report(carried ? "balloon explode hero at " + BalloonPointText(heroPosition) : "balloon explode");
    releaseEvent_.SendEvent();
    tail_->Visible = false;
    Cancel(disableExplosionBody_);
    disableExplosionBody_ = ScheduleSelf(&BaloonBodyClip::DisableExplosionBody, 0.0f);
    View().GetTweener().Clean();
    eye_->SetRandomAnimationsEnabled(false);
    tarvel2d::SoundManager::PlayRandomSound(Sounds::DeathBySpikes(), 0.7f);
}

void BaloonBodyClip::DisableExplosionBody() {
    disableExplosionBody_ = nullptr;
    if (!exploding_ || restarting_)
        return;
    if (b2Body* body = Body())
        PhysicsWorld::Of(body).SetEnabled(body, false);
}

void BaloonBodyClip::DoExplode() {
    auto burst = ParticleSystem::Make<Explosion>("common/McWhiteSmoke");
    burst->SetPosition(View().Position());
    burst->Settings.PositionX = {0.0f, 5.0f};
    burst->Settings.PositionY = {0.0f, 5.0f};
    burst->CreateOnStartPosition(14);
    if (const std::shared_ptr<tarvel2d::Node>& content = Game().ContentNode())
        content->AddChild(burst, 10);
    View().SetVisible(false);
    Report("balloon burst after " + std::to_string(SwellTicks) + " swells");
    RequestRestart(1.0f);
}

void BaloonBodyClip::EatSpeedPauseScaleTime(tarvel2d::Vector2 point, float speed, float pause, float scale,
                                            float time) {
    EndTailDrag();
    ReleaseHero();
    std::shared_ptr<BodyClip> self = shared_from_this();
    releaseEvent_.SendEvent();
    StopRespawnActions();
    eatTarget_ = point;
    eatSpeed_ = speed;
    eaten_ = true;
    if (b2Body* body = Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        world.SetType(body, b2_staticBody);
        world.SetEnabled(body, false);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref))
                PhysicsUtil::SetSensor(live, true);
        });
    }
    tarvel2d::TweeningExtensions::ScaleTo(View(), time, scale);
    Report("balloon eaten");
    RequestRestart(pause);
}

void BaloonBodyClip::MarkLevelCompleted() {
    levelCompleted_ = true;
    EndTailDrag();
    ReleaseHero();
    std::shared_ptr<BodyClip> self = shared_from_this();
    releaseEvent_.SendEvent();
}

// Teleports.

void BaloonBodyClip::Teleport(BodyClip&) {
    EndTailDrag();
    ReleaseHero();
    std::shared_ptr<BodyClip> self = shared_from_this();
    releaseEvent_.SendEvent();
}

void BaloonBodyClip::SetScaleTime(float scale, float time) {
    tarvel2d::TweeningExtensions::ScaleTo(View(), time, scale);
}

void BaloonBodyClip::AfterTeleport() {
    if (b2Body* body = Body())
        tail_->SetPositions(BalloonVec(body->GetPosition()));
    SpringTail();
}

void BaloonBodyClip::ForceClipPosition() {
    UpdatePosition();
}

// Restart and respawn.

void BaloonBodyClip::Restart() {
    if (restarting_)
        return;
    restarting_ = true;
    Cancel(disableExplosionBody_);
    StopRespawnActions();
    EndTailDrag();
    ReleaseHero();
    std::shared_ptr<BodyClip> self = shared_from_this();
    releaseEvent_.SendEvent();
    tarvel2d::TweeningExtensions::FadeTo(View(), kBalloonRespawnStep, 0.0f);
    respawnStep_ = ScheduleSelf(&BaloonBodyClip::Respawn, kBalloonRespawnStep);
}

void BaloonBodyClip::StopRespawnActions() {
    Cancel(respawnStep_);
    Cancel(beginRespawnStep_);
    Cancel(showBodyStep_);
    Cancel(finishRespawnStep_);
    Cancel(hidePortalStep_);
}

void BaloonBodyClip::Respawn() {
    respawnStep_ = nullptr;
    if (const std::shared_ptr<tarvel2d::Node>& content = Game().ContentNode();
        content && Clip()->Parent() == content.get())
        content->ChangeChildLayer(Clip(), 9);
    restarting_ = false;
    StopRespawnActions();
    Cancel(disableExplosionBody_);
    View().GetTweener().Clean();
    EndTailDrag();
    ReleaseHero();
    eaten_ = exploding_ = restartRequested_ = levelCompleted_ = false;
    snotEnabled_ = true;
    grabCooldown_ = 0.0f;
    eye_->SetRandomAnimationsEnabled(true);
    eye_->SetFollowsVelocity(true);
    View().SetVisible(true);
    View().SetOpacityFloat(1.0f);
    View().SetScale(0.0f);
    tail_->Visible = true;

    b2Body* body = Body();
    PhysicsWorld& world = PhysicsWorld::Of(body);
    world.SetTransform(body, startPosition_, 0.0f, true);
    world.SetType(body, b2_staticBody);
    const BodyRef ref = world.RefOf(body);
    world.Change([&world, ref] {
        b2Body* live = world.Resolve(ref);
        if (live == nullptr)
            return;
        live->SetLinearVelocity({0.0f, 0.0f});
        live->SetAngularVelocity(0.0f);
        PhysicsUtil::SetSensor(live, false);
        // The sensor circle is the only fixture without density.
        for (b2Fixture* fixture = live->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            if (fixture->GetDensity() == 0.0f)
                fixture->SetSensor(true);
        }
    });
    tail_->SetPositions(startPosition_);
    spawnPortal_->SetTargetScale(0.0f);
    spawnPortal_->SetCurrentScale(0.0f);
    UpdatePosition();
    beginRespawnStep_ = ScheduleSelf(&BaloonBodyClip::BeginRespawn, kBalloonRespawnStep);
    Report("balloon respawned");
}

void BaloonBodyClip::BeginRespawn() {
    beginRespawnStep_ = nullptr;
    spawnPortal_->SetTargetScale(1.0f);
    showBodyStep_ = ScheduleSelf(&BaloonBodyClip::ShowBody, kBalloonRespawnStep);
}

void BaloonBodyClip::ShowBody() {
    showBodyStep_ = nullptr;
    if (b2Body* body = Body())
        PhysicsWorld::Of(body).SetEnabled(body, true);
    tarvel2d::TweeningExtensions::ScaleTo(View(), kBalloonGrowTime, baseScale_);
    finishRespawnStep_ = ScheduleSelf(&BaloonBodyClip::FinishRespawn, kBalloonGrowTime);
}

void BaloonBodyClip::FinishRespawn() {
    finishRespawnStep_ = nullptr;
    if (b2Body* body = Body())
        PhysicsWorld::Of(body).SetType(body, b2_dynamicBody);
    RefreshDamping();
    hidePortalStep_ = ScheduleSelf(&BaloonBodyClip::HidePortal, kBalloonRespawnStep);
}

void BaloonBodyClip::HidePortal() {
    hidePortalStep_ = nullptr;
    spawnPortal_->SetTargetScale(0.0f);
}

} // namespace lumbrix
