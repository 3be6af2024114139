/*
 * Implements the hero object. The constructor checks the body and makes it a bullet, and Init
 * builds a container node holding the shadow, view, hotspot, eye and tails, then registers the
 * hero with the level. Update drives the five parts in a fixed sequence: the velocity it reads
 * goes to the eye, and is then stored as the last velocity that the next update's comparisons use.
 * Most capability methods hand straight off to the timeline, mood or tails part. Methods that use
 * container_ directly, such as BonusTarget, SetScaleTime, SetPosition and Hide, need Init to have
 * run.
 */
#include "objects/hero/HeroBodyClip.h"

#include "config/ChapterStyle.h"
#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Exceptions.h"
#include "objects/eyes/HeroEye.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/Vectors.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/box2d.h>

#include <cmath>
#include <typeinfo>

namespace lumbrix {

HeroBodyClip::HeroBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                           std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::move(clip), std::move(config)),
      motion_(*this),
      mood_(*this),
      tails_(*this),
      shadow_(*this),
      timeline_(*this) {
    // The parts have already been constructed with a reference to this hero, but none of them has
    // touched the body yet.
    if (body == nullptr)
        throw tarvel2d::ArgumentException("A hero needs a body: its item is no circle, box or shape.",
                                          "body");
    // Box2D bullets get continuous collision against dynamic bodies as well, so a fast hero does
    // not pass through them.
    body->SetBullet(true);
    Config()->Set("hasDust", std::string("true"));
}

HeroBodyClip::~HeroBodyClip() = default;

void HeroBodyClip::Init() {
    LevelScene& game = Game();
    b2Body* body = Body();
    const std::shared_ptr<tarvel2d::Node> itemClip = LumbrixBodyClip::Clip();
    const std::shared_ptr<tarvel2d::Node> content = game.ContentNode();

    // The view of the style.
    const char* styled = nullptr;
    // The black, white and bonus chapters each get their own view, which takes the item clip's
    // place in the scene. Any other chapter keeps the item's clip, or a fallback view if the item
    // has none.
    if (game.IsBlack())
        styled = "McHeroBlackView";
    else if (game.IsWhite())
        styled = "McHeroWhiteView";
    else if (game.ChapterIndex() == Chapters::Bonus)
        styled = "McHeroView_6";
    // The body's position in pixels, e.g. a body at (2, 3) gives (60, 90). An existing item clip's
    // position wins over it.
    tarvel2d::Vector2 place = ToVector2(body->GetPosition()) * HeroBodyClip::PixelsPerUnit;
    if (itemClip)
        place = itemClip->Position();
    if (styled != nullptr) {
        view_ = ClipFactory::Create(styled);
        // The swap takes the item clip out of the scene. The view is then detached below and moved
        // into the container.
        if (itemClip && itemClip->Parent() != nullptr)
            Builder()->ReplaceChildWith(itemClip, view_);
    } else {
        // An item without a view still shows a hero.
        view_ = itemClip ? itemClip : ClipFactory::Create("McHeroBackView");
    }
    // The view sits at the container's origin, so the container's position alone places the hero.
    view_->SetPosition({0.0f, 0.0f});
    container_ = std::make_shared<tarvel2d::Node>();
    container_->SetPosition(place);

    shadow_.CreateShadow(*container_, game.IsWhite());
    // Without a content node the container is still built, but it stays unattached.
    if (content)
        content->AddChild(container_, 10);
    if (view_->Parent() != nullptr)
        view_->RemoveFromParent();
    container_->AddChild(view_, 0);

    motion_.Init();
    timeline_.Init();
    body->SetAwake(true);
    // The Box2D body never sleeps, so it keeps simulating while still. The hero's own sleep is
    // handled by HeroMood instead.
    body->SetSleepingAllowed(false);
    // In Box2D, fixtures that share a negative group index never collide with each other.
    PhysicsUtil::SetGroupIndex(body, -2);

    motion_.MakeBodyReady();
    timeline_.Start();
    shadow_.CreateHotspot(*container_);
    mood_.CreateEye(*container_);
    tails_.Create(*container_, game.IsBlack() || game.ChapterIndex() == Chapters::Bonus, game.IsWhite());

    // shared_from_this needs the object to already be owned by a shared_ptr, which is why this
    // runs in Init and not in the constructor.
    const auto self = std::static_pointer_cast<HeroBodyClip>(shared_from_this());
    game.Registry().SetOne(self);
    // A target for eyes, weighted as a touch.
    game.Touches().AddPositionProvider({std::static_pointer_cast<IVectorPositionProvider>(self), 5.0f});
}

bool HeroBodyClip::IsDerivedHero() const {
    // Compares dynamic types, so any subclass at any depth gives true.
    return typeid(*this) != typeid(HeroBodyClip);
}

// The frame.

tarvel2d::Vector2 HeroBodyClip::PositionVec() const {
    return LumbrixBodyClip::PositionVec();
}

const std::shared_ptr<tarvel2d::Node>& HeroBodyClip::Clip() const {
    // Before Init the item's own clip.
    return container_ ? container_ : LumbrixBodyClip::Clip();
}

// A static body, such as during the spike shake, leaves the container where its tweens put it.
void HeroBodyClip::UpdatePosition() {
    b2Body* body = Body();
    if (body == nullptr || !container_ || timeline_.ClipFrozen() || body->GetType() == b2_staticBody)
        return;
    container_->SetPosition(ToVector2(body->GetPosition()) * HeroBodyClip::PixelsPerUnit);
}

void HeroBodyClip::UpdateRotation() {
    b2Body* body = Body();
    if (body == nullptr || !view_)
        return;
    const float rotation = body->GetAngle() - RotationOffsetRadians();
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

// Unlike UpdatePosition, this ignores ClipFrozen and the body type.
void HeroBodyClip::ForceClipPosition() {
    if (b2Body* body = Body(); body != nullptr && container_)
        container_->SetPosition(ToVector2(body->GetPosition()) * HeroBodyClip::PixelsPerUnit);
}

// The parts in a fixed order: what one reads, another wrote earlier in the same update.
void HeroBodyClip::Update(float dt) {
    b2Body* body = Body();
    // Before Init has created the container, Update does nothing.
    if (body == nullptr || !container_)
        return;
    LumbrixBodyClip::Update(dt);

    // The hotspot is left alone while the hero moves to a target.
    if (!timeline_.MovingToTarget())
        shadow_.UpdateHotspot();
    tails_.UpdateBlackTails(dt);
    timeline_.StepToTarget();
    motion_.TestContacts(dt);
    mood_.TryConfuse();
    UpdateShadow(dt);

    // The angle that CapSpeed returns feeds SteerRibbon, together with the speed after the cap.
    const float angle = motion_.CapSpeed();
    const tarvel2d::Vector2 velocity = ToVector2(body->GetLinearVelocity());
    mood_.UpdateEye(velocity, dt);
    if (!timeline_.TailFrozen())
        tails_.SteerRibbon(motion_.OnGround(), angle, motion_.Speed(), mood_.Sleeping());

    // Stored after the eye and tail have used it. The next update's TryConfuse then compares
    // against this one.
    motion_.SetLastVelocity(velocity);
    mood_.TryWakeUp();

    // The idle checks need a dynamic body with no joints and a vertical scale within 0.04 of 1.
    // For example, 0.97 passes and 0.95 does not, so a squashed or jointed hero neither breathes,
    // sleeps nor leaves the border checks.
    if (body->GetType() == b2_dynamicBody && std::fabs(container_->ScaleY() - 1.0f) <= 0.04f &&
        body->GetJointList() == nullptr) {
        mood_.TryBreathe(dt);
        mood_.TrySleep();
        timeline_.CheckOutOffLevel();
        motion_.CheckOutOfBorder();
    }
}

void HeroBodyClip::UpdateShadow(float dt) {
    shadow_.UpdateShadow(dt);
}

// Capabilities.

void HeroBodyClip::ApplyBonus() {
    mood_.ApplyBonus();
}

tarvel2d::Vector2 HeroBodyClip::BonusTarget() {
    return container_->Position();
}

void HeroBodyClip::EatSpeedPauseScaleTime(tarvel2d::Vector2 target, float speed, float pause, float scale,
                                          float time) {
    timeline_.Eat(target, speed, pause, scale, time);
}

void HeroBodyClip::Explode() {
    timeline_.Explode();
}

void HeroBodyClip::Teleport(BodyClip& portal) {
    // The newest black tail is let go at the portal body's position (physics units).
    if (b2Body* body = portal.Body())
        tails_.ReleaseNewestBlackTail(ToVector2(body->GetPosition()));
    // Holding a shared_ptr keeps the hero alive while the event's listeners run.
    std::shared_ptr<BodyClip> self = shared_from_this();
    teleportEvent_.SendEvent();
}

void HeroBodyClip::SetScaleTime(float scale, float time) {
    container_->SetScaleY(container_->ScaleX());
    tarvel2d::TweeningExtensions::ScaleTo(*container_, time, scale);
}

void HeroBodyClip::AfterTeleport() {
    if (!timeline_.Restarting())
        tails_.StartBlackTail();
}

void HeroBodyClip::Restart() {
    timeline_.Restart();
}

// Other operations.

bool HeroBodyClip::CanTeleport() const {
    // Teleporting is refused while restarting or dying, and while snot is disabled.
    return !timeline_.Restarting() && snotEnabled_ && !timeline_.Dying();
}

void HeroBodyClip::SetEyeTargetAngle(float angle) {
    mood_.SetEyeTargetAngle(angle);
}

void HeroBodyClip::SetPosition(tarvel2d::Vector2 pixels) {
    container_->SetPosition(pixels);
    // Pixels are converted to physics units, e.g. (90, 60) becomes (3, 2).
    motion_.MoveBody(pixels * (1.0f / HeroBodyClip::PixelsPerUnit));
}

void HeroBodyClip::CompleteLevelSpeed(tarvel2d::Vector2 target, float speed) {
    timeline_.CompleteLevelSpeed(target, speed);
}

void HeroBodyClip::Hide() {
    container_->SetVisible(false);
}

void HeroBodyClip::Respawn() {
    timeline_.Respawn();
}

void HeroBodyClip::DoExplode() {
    timeline_.DoExplode();
}

} // namespace lumbrix
