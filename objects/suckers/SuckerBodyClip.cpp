/*
 * Builds a draggable sucker anchored at the item's place. Init swaps the item's body for a small
 * static sensor knob at base_ and builds the views. The player grabs the base, or the stuck end,
 * and drags it. On release, FinishDrag retracts when the target is within RetractRadius of the
 * base; otherwise it sticks an end at the target, clamped to the level bounds and to reach_.
 * Sticking creates a static end body plus a bar fixture on the base body, and these changes go
 * through OutsideStep so they never run inside a locked physics step. Update glides the drawn end
 * toward its rest offset plus the bouncer's swing.
 */
#include "objects/suckers/SuckerBodyClip.h"

#include "content/ClipFactory.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "objects/eyes/MonsterEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/suckers/SuckerEndBodyClip.h"
#include "objects/suckers/SuckerNeckSprite.h"
#include "objects/suckers/TexturedSuckerNeck.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// The radius of the base and end circles (3 pixels) and the bar's half-thickness (6 pixels thick).
constexpr float SuckerKnobRadius = 0.1f;
constexpr float SuckerBarHalfThickness = 0.1f;
constexpr float SuckerFriction = 1.0f;
constexpr float SuckerBarDensity = 0.3f;
// Pixels per second the end glides at.
constexpr float SuckerEndSpeed = 1000.0f;

// Multiplying pixels by this gives physics units, and dividing physics units by it gives view
// pixels, as Init, RefreshGhostPosition and the rest offset do.
float SuckerScale() {
    return Box2DConfig::DefaultConfig().Scale;
}

tarvel2d::Vector2 SuckerVec(const b2Vec2& v) {
    return {v.x, v.y};
}

float SuckerAngleOf(tarvel2d::Vector2 v) {
    return std::atan2(v.Y, v.X);
}

// Moves by at most step and snaps to target once within it: 80 toward 200 by 3 gives 83.
float SuckerStepToward(float value, float target, float step) {
    if (std::abs(target - value) <= step)
        return target;
    return value < target ? value + step : value - step;
}

// An opacity stepped in whole 1/255ths, as the views count it.
float SuckerFadeToward(float opacity, float target, float step) {
    // Truncates before and after stepping, so the result stays on whole 255ths; a step under one
    // unit, as from a very short frame, leaves it unchanged.
    const float n = std::trunc(opacity * 255.0f);
    return std::trunc(SuckerStepToward(n, target, step)) / 255.0f;
}

} // namespace

// Prints two decimals and shows values under 0.005 in size as zero, so "-0.00" never appears:
// (0.004, -1.234) prints "(0.00, -1.23)".
std::string SuckerPairText(tarvel2d::Vector2 v) {
    auto clean = [](float x) { return std::abs(x) < 0.005f ? 0.0f : x; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(clean(v.X)),
                  static_cast<double>(clean(v.Y)));
    return text;
}

SuckerBodyClip::SuckerBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                               std::shared_ptr<Hashtable> config)
    : SuckerBodyClip(Kind::Plain, builder, body, std::move(view), std::move(config)) {}

// The given view is not used; the sucker draws into a fresh empty node and builds its parts in
// Init.
SuckerBodyClip::SuckerBodyClip(Kind kind, LevelBuilderBase* builder, b2Body* body,
                               std::shared_ptr<tarvel2d::Node>, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::make_shared<tarvel2d::Node>(), std::move(config)), kind_(kind) {
    if (body == nullptr)
        throw tarvel2d::InvalidDataException("A sucker needs a body.");
    // In physics units, taken from the item's body before Init replaces that body.
    base_ = SuckerVec(body->GetPosition());
    Config()->Set("noShadow", std::string("true"));
    if (!Config()->ContainsKey("Width"))
        throw tarvel2d::InvalidDataException(ItemValues::Where("Width") + " is required for a sucker.");
    width_ = Config()->GetFloat("Width");
    // Rejects NaN, infinities, zero and negative widths.
    if (!std::isfinite(width_) || width_ <= 0.0f)
        throw tarvel2d::InvalidDataException(ItemValues::Where("Width") + " must be a width above 0.");
    // Half the Width in pixels, converted to physics units: the farthest the end may sit from the
    // base.
    reach_ = width_ * 0.5f * SuckerScale();
}

SuckerBodyClip::~SuckerBodyClip() = default;

void SuckerBodyClip::Init() {
    LevelScene& game = Game();
    // Layer 1 of the content node; the drag frame goes at -1, below it.
    game.ContentNode()->AddChild(Clip(), 1);
    // The sucker updates its own parts, once a frame, in its own order.
    Clip()->SetUpdateChildren(false);
    Clip()->SetPosition(base_ / SuckerScale());

    // The item's body only gave the place: the base is a small static circle of its own.
    PhysicsWorld& world = Builder()->World();
    b2Body* itemBody = Body();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(base_.X, base_.Y);
    b2Body* own = world.CreateBody(def);
    b2CircleShape knob;
    knob.m_radius = SuckerKnobRadius;
    // Friction is set only when the shape was actually added.
    if (b2Fixture* fixture = PhysicsUtil::AddShape(knob, own, 0.0f))
        fixture->SetFriction(SuckerFriction);
    PhysicsUtil::SetSensor(own, true);
    // The new body is set before the item's body is destroyed, so Body() never hands out the
    // destroyed one.
    SetBody(own);
    world.DestroyBody(itemBody);
    // The item's id now names the base body.
    if (auto id = ItemValues::String(*Config(), "id")) {
        auto found = Builder()->PhysicsItems().find(*id);
        if (found != Builder()->PhysicsItems().end() && found->second.GetKind() == PhysicsItem::Kind::Body &&
            found->second.AsBody() == itemBody)
            found->second = PhysicsItem::OfBody(own);
    }

    const bool spring = IsSpring();
    // Spring suckers use a plain neck sprite and the lighter body art; the others use a textured
    // neck and the strong body.
    auto makeNeck = [spring]() -> std::shared_ptr<SuckerNeckSprite> {
        if (spring)
            return std::make_shared<SuckerNeckSprite>();
        return std::make_shared<TexturedSuckerNeck>("McSuckerStrongSnotTexture");
    };
    const char* bodyName = spring ? "chapter5/McSuckerBody" : "chapter5/McSuckerBodyStrong";

    shadowContainer_ = std::make_shared<tarvel2d::Node>();
    // The ghost shows where a drag would stick: drawn at half opacity and hidden until StartDrag.
    shadowContainer_->SetOpacityFloat(0.5f);
    shadowContainer_->SetVisible(false);
    Clip()->AddChild(shadowContainer_);
    shadowNeck_ = makeNeck();
    shadowContainer_->AddChild(shadowNeck_);
    shadowBody_ = ClipFactory::Create(bodyName);
    shadowContainer_->AddChild(shadowBody_);

    frame_ = ClipFactory::Create("common/McRoundDragFrameView");
    frame_->SetPosition(base_ / SuckerScale());
    // The frame art is scaled by Width over 200, so a Width of 300 draws it at 1.5.
    frame_->SetScale(width_ / 200.0f);
    game.ContentNode()->AddChild(frame_, -1);

    neck_ = makeNeck();
    Clip()->AddChild(neck_);
    Clip()->AddChild(ClipFactory::Create("chapter5/McSuckerHighlite"));
    Clip()->AddChild(ClipFactory::Create("common/McSuckerStart"));

    eye_ = EyeBase::Make<MonsterEye>(&game, false, base_);
    Clip()->AddChild(eye_);
    eye_->SetVisible(false);

    // The drawn end, which each Update moves toward endTarget_ in pixels relative to the sucker's
    // view.
    end_ = std::make_shared<tarvel2d::Node>();
    Clip()->AddChild(end_);
    endHighlight_ = ClipFactory::Create("chapter5/McSuckerHighlite");
    end_->AddChild(endHighlight_);
    end_->AddChild(ClipFactory::Create(bodyName));
}

std::string SuckerBodyClip::Name(const BodyClip& object) {
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    // Items without an "id" are reported as "?".
    return "?";
}

void SuckerBodyClip::Report(const std::string& line) const {
    Game().LogEvent("sucker " + Name() + " " + line);
}

tarvel2d::Vector2 SuckerBodyClip::TouchPoint(const tarvel2d::Touch& touch) const {
    // Returns the same physics units as base_, so distances to the base and end compare directly.
    return ScreenToWorld(*Game().ContentNode(), touch.Position());
}

// Touches

float SuckerBodyClip::TouchDistance(tarvel2d::Vector2 point) {
    const float toBase = tarvel2d::Vector2::Distance(point, base_);
    // While stuck, the touch counts against whichever of base and end is nearer.
    if (!isStuck_ || endBody_ == nullptr)
        return toBase;
    return std::min(toBase, tarvel2d::Vector2::Distance(point, SuckerVec(endBody_->GetPosition())));
}

bool SuckerBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    // No new grab is allowed while a re-stick is pending or another touch is already dragging.
    if (busy_ || dragTouch_ != nullptr)
        return false;
    const tarvel2d::Vector2 p = TouchPoint(touch);
    bool near = tarvel2d::Vector2::Distance(p, base_) <= GrabRadius;
    if (!near && isStuck_ && endBody_ != nullptr)
        near = tarvel2d::Vector2::Distance(p, SuckerVec(endBody_->GetPosition())) <= GrabRadius;
    if (!near)
        return false;
    StartDrag(touch);
    // OnDragTaken runs after the drag has begun, for subclasses that track being touched.
    OnDragTaken();
    return true;
}

void SuckerBodyClip::StartDrag(tarvel2d::Touch& touch) {
    if (busy_)
        return;
    // Throws when a drag is already held; TouchBegan screens this case out first.
    if (dragTouch_ != nullptr)
        throw tarvel2d::InvalidOperationException("already dragging");
    tarvel2d::SoundManager::PlaySound("leapOn1", 1.0f);
    shadowContainer_->GetTweener().Clean();
    shadowContainer_->SetVisible(true);
    // Only the pointer is kept, so the touch must stay alive until FinishDrag clears it.
    dragTouch_ = &touch;
}

tarvel2d::Vector2 SuckerBodyClip::TargetPosition() const {
    // Without a drag, the target is the base itself.
    if (dragTouch_ == nullptr)
        return base_;
    tarvel2d::Vector2 p = TouchPoint(*dragTouch_);
    const LevelScene& game = Game();
    const tarvel2d::Node& content = *game.ContentNode();
    const float scale = SuckerScale();
    // ScreenMargin is in screen pixels; dividing by the content scale turns it into world margins,
    // and a zero scale gives no margin.
    const float mx = content.ScaleX() != 0.0f ? ScreenMargin.X * scale / std::abs(content.ScaleX()) : 0.0f;
    const float my = content.ScaleY() != 0.0f ? ScreenMargin.Y * scale / std::abs(content.ScaleY()) : 0.0f;
    const tarvel2d::RectangleFloat bounds = game.LevelBounds();
    p.X = std::min(std::max(p.X, bounds.X + mx), bounds.X + bounds.Width - mx);
    p.Y = std::min(std::max(p.Y, bounds.Y + my), bounds.Y + bounds.Height - my);
    const tarvel2d::Vector2 offset = p - base_;
    const float length = offset.Length();
    // A point past reach_ is pulled back onto the circle. Example: base (10, 5), reach 3 and touch
    // (16, 13) give an offset (6, 8) of length 10, so the point becomes (11.8, 7.4).
    if (length >= reach_ && length > 0.0f)
        p = base_ + offset * (reach_ / length);
    return p;
}

void SuckerBodyClip::FinishDrag() {
    if (busy_)
        return;
    // self keeps the sucker alive while events and body destruction run.
    std::shared_ptr<BodyClip> self = shared_from_this();
    const bool wasStuck = isStuck_;
    const tarvel2d::Vector2 target = TargetPosition();
    // The old end and bar are removed first, whichever branch follows.
    if (wasStuck)
        DestroyBodies();
    // Releasing within RetractRadius of the base means retract; unstuck is sent only if an end had
    // been there.
    if (tarvel2d::Vector2::Distance(target, base_) <= RetractRadius) {
        eye_->SetOpen(false);
        shadowContainer_->SetVisible(false);
        if (wasStuck) {
            unstuck_.SendEvent();
            Report("unstuck");
        }
    } else {
        stickPoint_ = target;
        // A dt of 0 just places the ghost at the chosen point.
        RefreshGhostPosition(0.0f, target);
        if (wasStuck) {
            // A sucker that was stuck re-sticks after RestickDelay. Until the end is rebuilt,
            // busy_ blocks grabs and FinishDrag. The weak pointer makes the delayed call do
            // nothing if the sucker is gone.
            busy_ = true;
            std::weak_ptr<BodyClip> weak = weak_from_this();
            restick_ = Schedule(
                [weak] {
                    if (auto held = weak.lock()) {
                        auto& sucker = static_cast<SuckerBodyClip&>(*held);
                        // Cleared before building, so CancelRestick has no finished call to
                        // unschedule.
                        sucker.restick_ = {};
                        sucker.CreateBodies();
                    }
                },
                RestickDelay);
        } else {
            CreateBodies();
        }
    }
    dragTouch_ = nullptr;
}

void SuckerBodyClip::CancelRestick() {
    if (restick_) {
        UnSchedule(restick_);
        restick_ = {};
    }
    // busy_ is cleared even when no call was pending.
    busy_ = false;
}

// Bodies

void SuckerBodyClip::OutsideStep(void (SuckerBodyClip::*change)()) {
    // Box2D forbids creating or destroying bodies and fixtures while the world is locked in a
    // step, which is where contact callbacks run. In that case the change is queued with a weak
    // pointer and skipped if the sucker is gone.
    PhysicsWorld& world = Builder()->World();
    if (!world.IsLocked()) {
        (this->*change)();
        return;
    }
    std::weak_ptr<BodyClip> weak = weak_from_this();
    world.Change([weak, change] {
        if (auto held = weak.lock())
            (static_cast<SuckerBodyClip&>(*held).*change)();
    });
}

void SuckerBodyClip::CreateBodies() {
    OutsideStep(&SuckerBodyClip::CreateBodiesNow);
}

void SuckerBodyClip::DestroyBodies() {
    OutsideStep(&SuckerBodyClip::DestroyBodiesNow);
}

void SuckerBodyClip::CreateBodiesNow() {
    // Without a base body, nothing is built.
    if (Body() == nullptr)
        return;
    std::shared_ptr<BodyClip> self = shared_from_this();
    // Never two ends or two bars.
    if (isStuck_ || endBody_ != nullptr || neckFixture_ != nullptr)
        DestroyBodiesNow();
    tarvel2d::SoundManager::PlaySound("vysovuvannja", 0.3f);
    // Clears the re-stick block set in FinishDrag.
    busy_ = false;
    isStuck_ = true;

    PhysicsWorld& world = Builder()->World();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(stickPoint_.X, stickPoint_.Y);
    endBody_ = world.CreateBody(def);
    b2CircleShape knob;
    knob.m_radius = SuckerKnobRadius;
    if (b2Fixture* fixture = PhysicsUtil::AddShape(knob, endBody_, 0.0f))
        fixture->SetFriction(SuckerFriction);

    // The bar spans from the base to the stick point in the base body's frame, whose angle is 0.
    // Example: an offset of (3, 4) gives a box 5 long with half-extents 2.5 by 0.1, centred at
    // (1.5, 2) and turned by atan2(4, 3).
    const tarvel2d::Vector2 offset = stickPoint_ - base_;
    const float length = offset.Length();
    neckAngle_ = SuckerAngleOf(offset);
    const b2Vec2 direction(std::cos(neckAngle_), std::sin(neckAngle_));
    b2PolygonShape bar;
    bar.SetAsBox(length / 2.0f, SuckerBarHalfThickness, (length / 2.0f) * direction, neckAngle_);
    neckFixture_ = PhysicsUtil::AddShape(bar, Body(), SuckerBarDensity);
    if (neckFixture_ != nullptr)
        neckFixture_->SetFriction(SuckerFriction);
    // The base stops being a sensor, so its knob and the bar now collide.
    PhysicsUtil::SetSensor(Body(), false);

    endClip_ = BodyClip::Make<SuckerEndBodyClip>(Builder(), endBody_,
                                                 std::static_pointer_cast<SuckerBodyClip>(self));
    // Pixels from the base to the end: the resting place of the drawn end.
    restOffset_ = (SuckerVec(endBody_->GetPosition()) - base_) / SuckerScale();

    bouncer_.Start();
    neck_->LightBounce();
    eye_->SetOpen(true);
    eye_->SetForcedProvider(std::static_pointer_cast<SuckerBodyClip>(self));
    std::weak_ptr<BodyClip> weak = weak_from_this();
    // After 1.5 seconds plus NextDouble(), the eye's forced provider set just above is dropped
    // again.
    providerRefresh_ = Schedule(
        [weak] {
            if (auto held = weak.lock())
                static_cast<SuckerBodyClip&>(*held).RefreshPositionProvider();
        },
        1.5f + static_cast<float>(tarvel2d::Maths::NextDouble()));
    joinSound_ = Schedule(
        [weak] {
            if (auto held = weak.lock())
                static_cast<SuckerBodyClip&>(*held).PlayJoinSound();
        },
        0.15f);
    // Called after neckAngle_ is set, so subclasses read the new bar angle.
    OnBodiesCreated();
    stuck_.SendEvent();
    Report("stuck at " + SuckerPairText(offset));
}

void SuckerBodyClip::DestroyBodiesNow() {
    std::shared_ptr<BodyClip> self = shared_from_this();
    // Cleared first, so the state reads as retracted while the end is removed.
    isStuck_ = false;
    // Kept for the call: the end may be the one whose touch ended.
    const std::shared_ptr<SuckerEndBodyClip> end = std::move(endClip_);
    endClip_.reset();
    PhysicsWorld& world = Builder()->World();
    // The end clip removes its own body; a bare end body is destroyed directly.
    if (end)
        end->RemoveBody();
    else if (endBody_ != nullptr)
        world.DestroyBody(endBody_);
    endBody_ = nullptr;
    if (neckFixture_ != nullptr) {
        world.DestroyFixture(neckFixture_);
        neckFixture_ = nullptr;
    }
    if (Body() != nullptr)
        PhysicsUtil::SetSensor(Body(), true);
    // A zero rest offset makes Update glide the drawn end back to the base, with a fresh bouncer
    // swing.
    restOffset_ = {};
    bouncer_.Start();
}

void SuckerBodyClip::RefreshGhostPosition(float dt, tarvel2d::Vector2 target) {
    // Works in pixels: the ghost body sits length along the container's x axis, and the container
    // turns to the target's angle.
    const tarvel2d::Vector2 o = (target - base_) / SuckerScale();
    const float length = o.Length();
    shadowBody_->SetPosition({length, 0.0f});
    shadowNeck_->SetLength(length);
    shadowNeck_->UpdateNode(dt);
    shadowContainer_->SetRotation(SuckerAngleOf(o));
}

void SuckerBodyClip::PlayBounceSound() {
    if (IsSpring())
        tarvel2d::SoundManager::PlaySound("spring", 0.4f);
    else
        tarvel2d::SoundManager::PlaySound("landing1", 0.3f);
}

void SuckerBodyClip::PlayJoinSound() {
    tarvel2d::SoundManager::PlaySound("leapOn1", 0.5f);
}

void SuckerBodyClip::RefreshPositionProvider() {
    if (eye_)
        eye_->SetForcedProvider(nullptr);
}

void SuckerBodyClip::Restart() {
    // Only an end that exists and is not being dragged is retracted.
    if (!endClip_ || dragTouch_ != nullptr)
        return;
    std::shared_ptr<BodyClip> self = shared_from_this();
    eye_->SetOpen(false);
    eye_->SetVisible(false);
    DestroyBodies();
    shadowContainer_->SetVisible(false);
    Report("retracted");
}

// Frames

void SuckerBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    bouncer_.Update(dt);
    // The end's target in pixels: the rest offset plus the bouncer's value along the bar's last
    // angle.
    endTarget_ =
        restOffset_ + tarvel2d::Vector2(std::cos(neckAngle_), std::sin(neckAngle_)) * bouncer_.Value();
    tarvel2d::Vector2 at = end_->Position();
    if (at != endTarget_) {
        const tarvel2d::Vector2 gap = endTarget_ - at;
        const float distance = gap.Length();
        // At 1000 pixels a second, a 0.016 s frame moves the end up to 16 pixels, snapping once it
        // is closer; the neck's length and angle follow the end.
        const float step = SuckerEndSpeed * dt;
        at = distance <= step ? endTarget_ : at + gap * (step / distance);
        end_->SetPosition(at);
        neck_->SetLength(at.Length());
        neck_->SetRotation(SuckerAngleOf(at));
    }
    // The drag frame fades to 200/255 while dragged and to 80/255 otherwise, at 200 units a
    // second; the end highlight goes to full while an end exists, at 600.
    frame_->SetOpacityFloat(
        SuckerFadeToward(frame_->OpacityFloat(), dragTouch_ != nullptr ? 200.0f : 80.0f, 200.0f * dt));
    endHighlight_->SetOpacityFloat(
        SuckerFadeToward(endHighlight_->OpacityFloat(), endClip_ ? 255.0f : 0.0f, 600.0f * dt));
    if (dragTouch_ != nullptr)
        RefreshGhostPosition(dt, TargetPosition());
    // The clip does not update its children, so the ghost tweens, eye and neck are updated here.
    shadowContainer_->GetTweener().Update(dt);
    eye_->UpdateNode(dt);
    neck_->UpdateNode(dt);
}

// Contacts

void SuckerBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    ReactToHero(other, contact);
}

void SuckerBodyClip::ReactToHero(b2Body* other, b2Contact* contact) {
    // Only contacts made while stuck, and with a hero, count.
    if (other == nullptr || contact == nullptr || !isStuck_)
        return;
    if (dynamic_cast<HeroBodyClip*>(PhysicsWorld::TryObjectOf(other).get()) == nullptr)
        return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // The first manifold point, in world coordinates.
    const tarvel2d::Vector2 p = SuckerVec(manifold.points[0]);
    // Hits within BounceRadius of the base are ignored.
    if (!(tarvel2d::Vector2::Distance(p, base_) > BounceRadius))
        return;
    // Spring suckers get the full bounce, and the others get the light one.
    if (IsSpring())
        neck_->Bounce();
    else
        neck_->LightBounce();
    PlayBounceSound();
}

} // namespace lumbrix
