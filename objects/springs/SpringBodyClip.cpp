/*
 * Runs a spring that catches launchable objects on its sticky fixtures, pulls them onto a suck
 * point and fires them along the view's up axis when tapped. Init must follow construction: it
 * swaps in the style's movie clip, takes power_ from the clip's x-scale and builds the shadow and
 * smoke. Collision callbacks set sticked_ through ProcessCollisionPoint. Update then breathes and
 * puffs while empty, pulls and finally fixes a held body, or drops it. TouchBegan launches or
 * spits. lastLaunchTime_ gates new catches for CatchPause, and the clip's frame decides Resting().
 */
#include "objects/springs/SpringBodyClip.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/ILaunchableBalloon.h"
#include "objects/springs/WhiteSmoke.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// Frames count as equal within this.
constexpr float SpringFrameEpsilon = 0.0001f;
// Level time is a float sum of frame times: a pause of exactly 0.2 s must not read as 0.19999.
constexpr float SpringTimeSlack = 0.00001f;

// Counter-clockwise 2D rotation; (1, 0) turned by pi/2 gives (0, 1) up to float error.
tarvel2d::Vector2 SpringRotate(tarvel2d::Vector2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

tarvel2d::Vector2 SpringVec(const b2Vec2& v) {
    return {v.x, v.y};
}

b2Vec2 SpringB2(tarvel2d::Vector2 v) {
    return {v.X, v.Y};
}

// Steps value toward target by at most step.
float SpringStepToward(float value, float target, float step) {
    // Never overshoots: value 1.0 toward 0 with step 0.3 gives 0.7, while 0.2 snaps straight to 0.
    if (std::abs(target - value) <= step)
        return target;
    return value < target ? value + step : value - step;
}

// Art loads through the running game; a level built by a tool has none.
bool SpringCanLoadArt() {
    // False with no game instance or no game config, so shadow and smoke creation are skipped.
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    return game != nullptr && game->Config() != nullptr;
}

std::string SpringVelocityText(tarvel2d::Vector2 v) {
    // Magnitudes under 0.005 become 0 so they print as 0.00 rather than -0.00.
    auto clean = [](float x) { return std::abs(x) < 0.005f ? 0.0f : x; };
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(clean(v.X)),
                  static_cast<double>(clean(v.Y)));
    return text;
}

} // namespace

SpringBodyClip::SpringBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                               std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, view, std::move(config)), viewNode_(std::move(view)) {
    // The throw comes before Init, so a spring without a body never gets as far as Init.
    if (body == nullptr)
        throw tarvel2d::InvalidDataException("A spring needs a body.");
    Config()->Set("noShadow", std::string("true"));
}

// Detaches both listeners this spring added: the teleport or release handler on a still-living
// held creature, and the stage handler on the view.
SpringBodyClip::~SpringBodyClip() {
    Unsubscribe();
    if (viewNode_ && stageHandler_)
        viewNode_->AddedToStageEvent().RemoveListener(stageHandler_);
}

// Order matters: the replacement view must exist first, because power_, the shadow, the smoke and
// the stage listener are all taken from view_.
void SpringBodyClip::Init() {
    LevelScene& game = Game();
    if (!viewNode_)
        throw tarvel2d::InvalidDataException("A spring needs a view that is a movie clip (viewType).");
    // Every style's spring replaces the level's view, the black one's too: a black level could keep
    // the view its file names, but our level files name the coloured default spring there, which
    // would stand out among the black silhouettes. McSpringViewBlack is drawn for it instead.
    viewNode_ = Builder()->ReplaceClipWithNode(viewNode_, ClipCatalog::Create(GetClipName()));
    view_ = std::dynamic_pointer_cast<tarvel2d::MovieClip>(viewNode_);
    if (!view_)
        throw tarvel2d::InvalidDataException("The spring's view is not a movie clip.");
    // Moves the view to layer 2 of its parent when it sits on another layer.
    if (tarvel2d::Node* parent = view_->Parent(); parent != nullptr && view_->Layer() != 2)
        parent->ChangeChildLayer(view_, 2);
    // Box2D bullet flag: continuous collision detection for this body.
    Body()->SetBullet(true);

    // The clip stands still, does not loop and cannot go below RestFrame until Spit lowers the
    // minimum to 0.
    view_->SetRepeat(false);
    view_->SetStoped(true);
    view_->Player().SetMinFrame(RestFrame);

    if (game.ChapterIndex() != Chapters::Bonus)
        CreateShadow();

    // Pixel sizes become physics units through Scale and grow with the view's scale, so a view
    // scaled 1.2 gets suckRadius_ = 180 pixels' worth.
    const float scale = Box2DConfig::DefaultConfig().Scale;
    power_ = view_->ScaleX();
    suckOffset_ = SuckOffsetPixels * (power_ * scale);
    suckRadius_ = 150.0f * power_ * scale;
    // TapPoint later hands this to GetWorldPoint as a body-local point.
    launchOffset_ = SpringRotate(TapOffset * (power_ * scale), InitialBodyAngle());

    // The random term gives each spring its own breathing rate. Update maps the value c to a scale
    // of (2 - c, c) times power_, so at 1.04 the view is 0.96 wide and 1.04 tall.
    breath_ =
        tarvel2d::CosChanger(0.0f, 1.0f, 0.06f + 0.01f * static_cast<float>(tarvel2d::Maths::NextDouble()));
    breath_.SetFirstValue(0.95f);
    breath_.SetSecondValue(1.04f);

    // Sticky fixtures become sensors: they report contacts without pushing back. For that reason
    // the contact checks skip only contacts where both fixtures are sensors.
    for (b2Fixture* fixture = Body()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        fixture->SetFriction(1.0f);
        if (CheckFixtureKey(fixture, "sticky"))
            fixture->SetSensor(true);
    }
    // A first catch at level time 0 still passes ProcessCollisionPoint's pause check, because 0 -
    // (-CatchPause) equals CatchPause.
    lastLaunchTime_ = -CatchPause;

    if (SpringCanLoadArt()) {
        smoke_ = ParticleSystem::Make<WhiteSmoke>(
            game.IsBlack() ? "common/McWhiteSmokeBlack" : "common/McWhiteSmoke", 0);
        if (game.ChapterIndex() == Chapters::Bonus)
            smoke_->SetColor(tarvel2d::Color(186, 251, 23));
        smoke_->FastFade = false;
        RefreshSmokeAngle();
        // The smoke sits on the content node, not inside the view, so RefreshPoints must carry the
        // smoke point out to content coordinates.
        game.ContentNode()->AddChild(smoke_, 11);
        CreateSmoke();
    }
    puffTimer_ = 1.5f + 0.79999995f * static_cast<float>(tarvel2d::Maths::NextDouble());

    // The handler holds only a weak pointer, so the view's event never keeps the spring alive. A
    // spring that is already gone turns the handler into a no-op.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    stageHandler_ = [weak] {
        if (auto self = weak.lock())
            static_cast<SpringBodyClip&>(*self).RefreshPoints();
    };
    view_->AddedToStageEvent().AddListener(stageHandler_);
    // Already on stage: the event has been and gone.
    RefreshPoints();
    // Runs after RefreshPoints because SetSmokeRange centres the emitter on the smoke position
    // just set.
    SetThinSmokeRange();
}

const std::shared_ptr<tarvel2d::Node>& SpringBodyClip::Clip() const {
    return viewNode_;
}

void SpringBodyClip::UpdatePosition() {
    if (Body() == nullptr || !viewNode_)
        return;
    // Physics position divided by Scale gives the view's pixel position.
    viewNode_->SetPosition(PositionVec() / Box2DConfig::DefaultConfig().Scale);
}

void SpringBodyClip::UpdateRotation() {
    if (Body() == nullptr || !viewNode_)
        return;
    // The view turns with the body less RotationOffsetRadians and is only set on a change.
    const float rotation = Body()->GetAngle() - RotationOffsetRadians();
    if (viewNode_->Rotation() != rotation)
        viewNode_->SetRotation(rotation);
}

std::string SpringBodyClip::GetClipName() const {
    const LevelScene& game = Game();
    // Chapter checks come first, so a NewFriend or Bonus level uses its own clip whatever its
    // white or black style.
    if (game.ChapterIndex() == Chapters::NewFriend)
        return "McSpringView_7";
    if (game.ChapterIndex() == Chapters::Bonus)
        return "McSpringView_6";
    if (game.IsWhite())
        return "McSpringViewWhite";
    // The black style's own spring (see Init: the level's view is replaced in that style too).
    if (game.IsBlack())
        return "McSpringViewBlack";
    return "McSpringView_5";
}

// Copies the view's position, rotation and scale once; nothing here moves the shadow afterwards.
// It is inserted before the view only when the view has a parent.
void SpringBodyClip::CreateShadow() {
    if (!SpringCanLoadArt() || !view_)
        return;
    const LevelScene& game = Game();
    // Checked in order: NewFriend, black, white, then the default shadow.
    const std::string name = game.ChapterIndex() == Chapters::NewFriend
                                 ? ChapterStyle::Art(Chapters::NewFriend, "McSpringShadow_7")
                             : game.IsBlack() ? "common/McSpringShadow"
                             : game.IsWhite() ? ChapterStyle::Art(Chapters::White, "McSpringShadowWhite")
                                              : "common/McSpringShadow_5";
    auto sprite = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadResource<tarvel2d::ISpriteData>(name));
    sprite->SetPosition(view_->Position());
    sprite->SetRotation(view_->Rotation());
    sprite->SetScaleVec(view_->ScaleVec());
    if (view_->Parent() != nullptr)
        Builder()->AddChildBefore(sprite, *view_);
    shadow_ = sprite;
}

// Claims touches (priority 2) only while holding a creature and only within TapRadius of TapPoint;
// every other point gets -10.
int32_t SpringBodyClip::Priority(tarvel2d::Vector2 point) {
    if (Sticked() && tarvel2d::Vector2::Distance(point, TapPoint()) < TapRadius)
        return 2;
    return -10;
}

// Declines taps outside TapRadius and taps while the held body is still dynamic, that is, still
// being pulled in. Every other tap is taken, even one that neither launches nor spits.
bool SpringBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    if (Body() == nullptr)
        return false;
    LevelScene& game = Game();
    const tarvel2d::Vector2 p =
        ScreenToWorld(*game.ContentNode(), touch.Position());
    if (!(tarvel2d::Vector2::Distance(p, TapPoint()) < TapRadius))
        return false;
    b2Body* held = StickedBody();
    if (held != nullptr && held->GetType() == b2_dynamicBody)
        return false;
    // Keeps this spring alive until the method returns, whatever the launches below release.
    std::shared_ptr<BodyClip> self = shared_from_this();
    // Other launchable objects on the sticky fixtures are kicked before the held one is launched.
    LaunchTouching();
    if (Sticked()) {
        Launch();
    } else if (Resting()) {
        tarvel2d::SoundManager::PlaySound("perdelkaOutEmpty1", 0.7f);
        Spit();
    }
    return true;
}

// Only the catch pause is reset, so a catch is possible straight after restart.
void SpringBodyClip::Restart() {
    lastLaunchTime_ = -CatchPause;
}

// Anything that is not ILaunchable is refused. A balloon must also be unlinked, have snot enabled
// and report CanDie, which is reached through const_cast because it is not const.
bool SpringBodyClip::CanLaunch(const BodyClip* object) const {
    if (object == nullptr || dynamic_cast<const ILaunchable*>(object) == nullptr)
        return false;
    if (auto* balloon = dynamic_cast<const ILaunchableBalloon*>(object))
        return !balloon->Linked() && balloon->SnotEnabled() &&
               const_cast<ILaunchableBalloon*>(balloon)->CanDie();
    return true;
}

void SpringBodyClip::LaunchTouching() {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    const std::shared_ptr<BodyClip> held = Sticked();
    // Impulses do not change the contact list, but the objects are held for the call.
    std::vector<std::shared_ptr<BodyClip>> kicked;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        const b2Contact* contact = edge->contact;
        // A contact between two sensors carries no real touch and is skipped.
        if (contact->GetFixtureA()->IsSensor() && contact->GetFixtureB()->IsSensor())
            continue;
        if (!CheckFixtureKey(contact->GetFixtureA(), "sticky") &&
            !CheckFixtureKey(contact->GetFixtureB(), "sticky"))
            continue;
        if (!contact->IsTouching())
            continue;
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(edge->other);
        if (!object || object == held || !CanLaunch(object.get()))
            continue;
        kicked.push_back(std::move(object));
    }
    for (const std::shared_ptr<BodyClip>& object : kicked)
        ApplyImpulseTo(*object);
}

// Without a creature or a body the stale link is simply cleared.
void SpringBodyClip::Launch() {
    const std::shared_ptr<BodyClip> creature = Sticked();
    b2Body* body = StickedBody();
    if (!creature || body == nullptr) {
        SetSticked(nullptr);
        return;
    }
    // Heroes are freed and their eye follows velocity; balloons skip this block.
    if (dynamic_cast<ILaunchableBalloon*>(creature.get()) == nullptr) {
        if (auto* hero = dynamic_cast<HeroBodyClip*>(creature.get())) {
            if (hero->Eye())
                hero->Eye()->SetFollowsVelocity(true);
            hero->SetFree(true);
        }
    }
    // Made dynamic before the impulse because Box2D applies impulses only to dynamic bodies. The
    // launch therefore also goes through ApplyImpulseTo's distance falloff.
    PhysicsWorld::Of(body).SetType(body, b2_dynamicBody);
    ApplyImpulseTo(*creature);
    // Stamped so ProcessCollisionPoint ignores contacts for CatchPause and the launched creature
    // is not caught again at once.
    lastLaunchTime_ = LevelTime();
    SetSticked(nullptr);
    tarvel2d::SoundManager::PlaySound("perdelkaOut0", 0.7f);
    Spit();
    UserData::Instance().AddStatistic(UserData::StatSpringShot);
}

void SpringBodyClip::ApplyImpulseTo(BodyClip& creature) {
    b2Body* body = creature.Body();
    if (body == nullptr)
        return;
    // Dynamic bodies lose strength with e, the gap between the suck point and the body's edge: f =
    // (LaunchFalloff - e) / LaunchFalloff, clamped at 0. At e = LaunchFalloff / 2, f is 0.5; at e
    // at or beyond LaunchFalloff, f is 0.
    float f = 1.0f;
    if (body->GetType() == b2_dynamicBody) {
        const float radius = dynamic_cast<ILaunchableBalloon*>(&creature) != nullptr
                                 ? ILaunchableBalloon::Radius
                                 : CreatureRadius;
        const float e =
            tarvel2d::Vector2::Distance(WorldSuckPoint(), SpringVec(body->GetPosition())) - radius;
        if (e > 0.0f)
            f = std::max((LaunchFalloff - e) / LaunchFalloff, 0.0f);
    }
    ApplyImpulseTo(LaunchSpeed * f, body);
    Report("launched " + NameOf(creature) + " velocity " +
           SpringVelocityText(SpringVec(body->GetLinearVelocity())));
}

void SpringBodyClip::ApplyImpulseTo(float strength, b2Body* body) {
    if (body == nullptr)
        return;
    // The impulse is proportional to mass, so the change in velocity is strength times power_
    // whatever the body weighs.
    const float m = strength * body->GetMass() * power_;
    // Zeroing the velocity first makes the result independent of the body's earlier motion.
    if (body->GetType() != b2_staticBody)
        body->SetLinearVelocity({0.0f, 0.0f});
    const float rotation = viewNode_ ? viewNode_->Rotation() : BodyAngle();
    // Pi/2 added to the view's rotation points along the view's local +Y axis, for example
    // straight along +Y at rotation 0.
    const float angle = rotation + tarvel2d::Maths::Pi / 2.0f;
    body->ApplyLinearImpulse({m * std::cos(angle), m * std::sin(angle)}, body->GetWorldCenter(), true);
}

// Plays the clip over its full frame range. Update puts it back on RestFrame and stops it once the
// frame returns to 0.
void SpringBodyClip::Spit() {
    SetWhideSmokeRange();
    if (smoke_)
        smoke_->ShowAllParticles();
    if (view_) {
        view_->SetRewind(true);
        view_->Player().SetMinFrame(0.0f);
        view_->Player().SetMaxFrame(static_cast<float>(view_->TotalFrames()));
        view_->SetStoped(false);
    }
}

void SpringBodyClip::ReverseSmoke() {
    if (!smoke_)
        return;
    // Negative growth shrinks the puffs.
    smoke_->GrowSpeed = -10.5f;
    for (const std::shared_ptr<Particle>& particle : smoke_->LiveParticles()) {
        auto* puff = dynamic_cast<GravityParticle*>(particle.get());
        if (puff == nullptr)
            continue;
        // Each live puff turns round at six times its speed, capped at 300: a velocity of (0, 60)
        // becomes (0, -360) and then (0, -300).
        puff->Velocity = puff->Velocity * -6.0f;
        const float length = puff->Velocity.Length();
        if (length > 300.0f)
            puff->Velocity = puff->Velocity * (300.0f / length);
    }
}

void SpringBodyClip::FixAnimation() {
    // Does nothing when the clip already stands on RestFrame.
    if (!view_ || std::abs(view_->CurrentFrame() - RestFrame) < SpringFrameEpsilon)
        return;
    // Raises the clip's lowest frame to RestFrame and restarts it with rewind on.
    view_->Player().SetMinFrame(RestFrame);
    view_->SetRewind(true);
    view_->SetStoped(false);
}

void SpringBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    // The strong reference covers the calls below, which may release the spring's last owner.
    std::shared_ptr<BodyClip> self = shared_from_this();
    const std::shared_ptr<BodyClip> creature = Sticked();
    b2Body* held = StickedBody();
    if (!creature) {
        if (Resting() && view_) {
            breath_.Update(dt);
            const float c = breath_.Value();
            view_->SetScaleVec({(2.0f - c) * power_, c * power_});
        }
        // When the timer runs out, up to three puffs are added while fewer than 10 live. Each is
        // slowed to a sixth of its emitted velocity.
        if (Resting() && puffTimer_ < 0.0f) {
            puffTimer_ = 1.5f + 0.79999995f * static_cast<float>(tarvel2d::Maths::NextDouble());
            for (int i = 0; i < 3 && smoke_ && smoke_->LiveParticles().size() < 10; ++i) {
                SetThinSmokeRange();
                std::shared_ptr<Particle> particle = smoke_->AddOrGetInvisible();
                if (auto* puff = dynamic_cast<GravityParticle*>(particle.get()))
                    puff->Velocity = puff->Velocity * (1.0f / 6.0f);
            }
        }
    } else if (held == nullptr) {
        // The held body left the world.
        FixAnimation();
        SetSticked(nullptr);
        Report("dropped " + NameOf(*creature));
    } else if (held->GetType() == b2_kinematicBody) {
        UpdateSticked();
        UpdateSuckingClip();
    } else if (held->GetType() == b2_dynamicBody) {
        // The creature is still pulled in while at least one touching contact carries a sticky
        // key; otherwise it is dropped.
        if (CheckBodyContactsKeyCount(held, "sticky", 1)) {
            UpdateSticked();
            UpdateSuckingClip();
        } else {
            FixAnimation();
            SetSticked(nullptr);
            Report("dropped " + NameOf(*creature));
        }
    }
    // Frame 0 ends a Spit. Snapping to RestFrame and stopping makes Resting() true again.
    if (view_ && std::abs(view_->CurrentFrame()) < SpringFrameEpsilon) {
        view_->Player().SetCurrentFrame(RestFrame);
        view_->SetStoped(true);
    }
    // Runs every frame, holding or not, so a puff can come as soon as the spring is empty and at
    // rest.
    puffTimer_ -= dt;
}

void SpringBodyClip::UpdateSticked() {
    b2Body* held = StickedBody();
    if (held == nullptr || held->GetType() != b2_dynamicBody || Body() == nullptr)
        return;
    const tarvel2d::Vector2 s = WorldSuckPoint();
    const tarvel2d::Vector2 position = SpringVec(held->GetPosition());
    const tarvel2d::Vector2 v = s - position;
    const float d = v.Length();
    const float mass = held->GetMass();
    // The spring's local x axis in world space; offsets along it are sideways drift.
    const tarvel2d::Vector2 a = SpringRotate({1.0f, 0.0f}, BodyAngle());
    // Nothing to pull along at the very point.
    if (d >= 1e-6f) {
        // Pull strength grows with distance inside suckRadius_: with suckRadius_ 5 and d 4.5 it is
        // 50, and at d 1 it would be 400, capped at 200.
        const float pull = std::min((suckRadius_ - d) * 100.0f, 200.0f);
        held->ApplyForce(SpringB2(v * (mass * pull / d)), held->GetWorldCenter(), true);
    }
    const float sideSpeed = tarvel2d::Vector2::Dot(SpringVec(held->GetLinearVelocity()), a);
    const float sideOffset = tarvel2d::Vector2::Dot(s - position, a);
    // Pushes back toward the centre line when the body moves away from it, or when it has nearly
    // stopped more than 1 unit off it.
    if (sideSpeed * sideOffset < 0.0f || (std::abs(sideSpeed) < 10.0f && std::abs(sideOffset) > 1.0f))
        held->ApplyForce(SpringB2(a * (sideOffset * mass * 200.0f)), held->GetWorldCenter(), true);
    // Spring-local frame: Y runs along the spring, X across it.
    relativePosition_ = SpringRotate(position - PositionVec(), -BodyAngle());
    FixClosePosition(relativePosition_);
    CheckFixed(sideOffset);
}

void SpringBodyClip::FixClosePosition(tarvel2d::Vector2 relative) {
    // Above height 2.2, |X| is held within half the excess, so the allowed width grows half a unit
    // per unit of height. At (2, 3.2), e = 1, X steps 0.3 toward 0.5 and becomes 1.7. Below 2.2, X
    // steps toward 0.
    const float e = relative.Y - 2.2f;
    if (e > 0.0f && 2.0f * std::abs(relative.X) > e) {
        const float side = relative.X > 0.0f ? 1.0f : relative.X < 0.0f ? -1.0f : 0.0f;
        ApplyRelativePosition({SpringStepToward(relative.X, side * e / 2.0f, 0.3f), relative.Y});
    } else if (e < 0.0f) {
        ApplyRelativePosition({SpringStepToward(relative.X, 0.0f, 0.3f), relative.Y});
    }
}

void SpringBodyClip::ApplyRelativePosition(tarvel2d::Vector2 relative) {
    b2Body* held = StickedBody();
    if (held == nullptr || Body() == nullptr)
        return;
    // Back to world space; the body keeps its angle and is moved directly.
    const tarvel2d::Vector2 position = SpringRotate(relative, BodyAngle()) + PositionVec();
    PhysicsWorld::Of(held).SetTransform(held, position, held->GetAngle(), true);
}

void SpringBodyClip::CheckFixed(float sideOffset) {
    b2Body* held = StickedBody();
    // Fixes the body only when it is within 0.1 of the centre line and touches at least two
    // contacts keyed "base".
    if (held == nullptr || std::abs(sideOffset) >= 0.1f || !CheckStickedBodyContacts("base"))
        return;
    // Kinematic with zero velocity, the body stops moving under physics; Update then takes the
    // kinematic branch and TouchBegan may launch it.
    PhysicsWorld::Of(held).SetType(held, b2_kinematicBody);
    held->SetLinearVelocity({0.0f, 0.0f});
    held->SetAngularVelocity(0.0f);
    if (const std::shared_ptr<BodyClip> creature = Sticked())
        Report("fixed " + NameOf(*creature));
}

void SpringBodyClip::UpdateSuckingClip() {
    if (!view_)
        return;
    b2Body* held = StickedBody();
    // A spring of no size (a view scaled to 0) has no depth to show.
    const float k = held != nullptr && held->GetType() == b2_dynamicBody && suckRadius_ > 0.0f
                        ? std::min(relativePosition_.Y / suckRadius_, 1.0f)
                        : 0.0f;
    // Frame = RestFrame + max(5(1 - k) - 1, 0). At k = 0.5 the frame is RestFrame + 1.5; from k =
    // 0.8 up it is RestFrame. A fixed body has k = 0, so it shows RestFrame + 4 and stops there.
    view_->Player().SetCurrentFrame(RestFrame + std::max(5.0f * (1.0f - k) - 1.0f, 0.0f));
    if (std::abs(k) < SpringFrameEpsilon)
        view_->SetStoped(true);
}

void SpringBodyClip::RefreshSmokeAngle() {
    if (!smoke_ || !viewNode_)
        return;
    // Degrees of the view's rotation plus 90, with a spread of 20.
    smoke_->Settings.Angle = {tarvel2d::Maths::Degrees(viewNode_->Rotation()) + 90.0f, 20.0f};
}

void SpringBodyClip::RefreshPoints() {
    if (!smoke_ || !viewNode_)
        return;
    const tarvel2d::Vector2 point = SmokePoint();
    const tarvel2d::Vector2 scaled{point.X * viewNode_->ScaleX(), point.Y * viewNode_->ScaleY()};
    // Example: SmokePoint (0, 40) on an unscaled, unrotated view at (100, 200) gives (100, 240).
    // Each parent between the view and the content node then applies its own transform.
    tarvel2d::Vector2 place = viewNode_->Position() + SpringRotate(scaled, viewNode_->Rotation());
    // A view held deeper than the content node: through the parents between.
    const tarvel2d::Node* content = Game().ContentNode().get();
    for (const tarvel2d::Node* parent = viewNode_->Parent(); parent != nullptr && parent != content;
         parent = parent->Parent()) {
        const tarvel2d::Vector2 s{place.X * parent->ScaleX(), place.Y * parent->ScaleY()};
        place = parent->Position() + SpringRotate(s, parent->Rotation());
    }
    smoke_->SetSmokePosition(place);
}

// Particles spawn within plus or minus spread around the smoke position, so RefreshPoints must
// have run first.
void SpringBodyClip::SetSmokeRange(float spread) {
    if (!smoke_)
        return;
    const tarvel2d::Vector2 at = smoke_->SmokePosition();
    smoke_->Settings.PositionX = {at.X, spread};
    smoke_->Settings.PositionY = {at.Y, spread};
}

// Idle puffs: a single point with faint, slowly fading and growing particles.
void SpringBodyClip::SetThinSmokeRange() {
    SetSmokeRange(0.0f);
    if (!smoke_)
        return;
    smoke_->MaxAlpha = 75.0f;
    smoke_->FadeSpeed = 33.333332f;
    smoke_->GrowSpeed = 1.1666666f;
}

// Used for spits: a 20-pixel range with stronger, faster particles.
void SpringBodyClip::SetWhideSmokeRange() {
    SetSmokeRange(20.0f);
    if (!smoke_)
        return;
    smoke_->MaxAlpha = 120.0f;
    smoke_->FadeSpeed = 200.0f;
    smoke_->GrowSpeed = 7.0f;
}

// Pre-creates 10 hidden particles at the view, matching the idle-puff limit of 10 live particles.
void SpringBodyClip::CreateSmoke() {
    if (!smoke_)
        return;
    const tarvel2d::Vector2 at = viewNode_ ? viewNode_->Position() : tarvel2d::Vector2{};
    for (int i = 0; i < 10; ++i) {
        std::shared_ptr<Particle> particle = smoke_->AddParticle();
        particle->SetPosition(at);
        particle->SetVisible(false);
    }
}

// Unsubscribe must run before sticked_ is overwritten, because it reads the old creature, so at
// most one creature carries the handler. The handler is built once and reused.
void SpringBodyClip::SetSticked(const std::shared_ptr<BodyClip>& creature) {
    Unsubscribe();
    sticked_ = creature;
    if (!creature)
        return;
    if (!teleportHandler_) {
        std::weak_ptr<BodyClip> weak = weak_from_this();
        teleportHandler_ = [weak] {
            if (auto self = weak.lock())
                static_cast<SpringBodyClip&>(*self).OnTeleport();
        };
    }
    // Balloons are watched through ReleaseEvent and heroes through TeleportEvent; other types get
    // no listener.
    if (auto* balloon = dynamic_cast<ILaunchableBalloon*>(creature.get()))
        balloon->ReleaseEvent().AddListener(teleportHandler_);
    else if (auto* hero = dynamic_cast<HeroBodyClip*>(creature.get()))
        hero->TeleportEvent().AddListener(teleportHandler_);
}

void SpringBodyClip::Unsubscribe() {
    const std::shared_ptr<BodyClip> old = sticked_.lock();
    // A creature that is already gone has no listener to remove.
    if (!old || !teleportHandler_)
        return;
    if (auto* balloon = dynamic_cast<ILaunchableBalloon*>(old.get()))
        balloon->ReleaseEvent().RemoveListener(teleportHandler_);
    else if (auto* hero = dynamic_cast<HeroBodyClip*>(old.get()))
        hero->TeleportEvent().RemoveListener(teleportHandler_);
}

void SpringBodyClip::OnTeleport() {
    const std::shared_ptr<BodyClip> creature = Sticked();
    if (!creature)
        return;
    std::shared_ptr<BodyClip> self = shared_from_this();
    // A fixed body is made dynamic again so it falls free of the spring.
    if (b2Body* held = StickedBody(); held != nullptr && held->GetType() == b2_kinematicBody)
        PhysicsWorld::Of(held).SetType(held, b2_dynamicBody);
    Spit();
    SetSticked(nullptr);
    Report("dropped " + NameOf(*creature));
}

void SpringBodyClip::OnCollisionPoint(b2Body* other, b2Contact* contact) {
    ProcessCollisionPoint(other, contact);
}

void SpringBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    ProcessCollisionPoint(other, contact);
}

// The drop happens only when no contact at all remains between the two bodies, since they may
// touch through several fixtures.
void SpringBodyClip::OnCollisionEndPoint(b2Body* other, b2Contact*) {
    const std::shared_ptr<BodyClip> creature = Sticked();
    if (!creature || other == nullptr || other != StickedBody() || Body() == nullptr)
        return;
    if (PhysicsUtil::IsTouching(Body(), other))
        return;
    FixAnimation();
    SetSticked(nullptr);
    Report("dropped " + NameOf(*creature));
}

void SpringBodyClip::ProcessCollisionPoint(b2Body* other, b2Contact* contact) {
    if (Sticked() || other == nullptr || contact == nullptr)
        return;
    // With the slack, if CatchPause were 0.2, a contact at 3.19999 after a launch at 3.0 would
    // count as 0.19999 and still pass.
    if (LevelTime() - lastLaunchTime_ < CatchPause - SpringTimeSlack)
        return;
    if (!contact->IsTouching() || (contact->GetFixtureA()->IsSensor() && contact->GetFixtureB()->IsSensor()))
        return;
    std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
    if (!CanLaunch(object.get()))
        return;
    const bool sticky = CheckFixtureKey(contact->GetFixtureA(), "sticky") ||
                        CheckFixtureKey(contact->GetFixtureB(), "sticky");
    // Without a sticky fixture in this contact, the object must touch two "base" contacts to be
    // caught.
    if (!sticky && !CheckBodyContactsKeyCount(other, "base", 2))
        return;
    // The smoke is pulled back in as the creature is caught.
    ReverseSmoke();
    SetSticked(object);
    if (auto* hero = dynamic_cast<HeroBodyClip*>(object.get()))
        hero->SetFree(false);
    tarvel2d::SoundManager::PlaySound("perdelkaOut0", 0.7f);
    Report("caught " + NameOf(*object));
}

bool SpringBodyClip::CheckFixtureKey(const b2Fixture* fixture, const char* key) {
    if (fixture == nullptr)
        return false;
    // A fixture without settings carries no key.
    const std::shared_ptr<Hashtable>& settings = PhysicsWorld::FixtureData(fixture).TrySettings();
    return settings && settings->ContainsKey(key);
}

bool SpringBodyClip::CheckBodyContactsKeyCount(const b2Body* body, const char* key, int count) {
    if (body == nullptr)
        return false;
    int found = 0;
    // Counts touching contacts where either fixture carries the key, including the body's own
    // fixture, and returns as soon as count is reached.
    for (const b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        const b2Contact* contact = edge->contact;
        if (!contact->IsTouching())
            continue;
        if (CheckFixtureKey(contact->GetFixtureA(), key) || CheckFixtureKey(contact->GetFixtureB(), key)) {
            if (++found >= count)
                return true;
        }
    }
    return false;
}

bool SpringBodyClip::CheckStickedBodyContacts(const char* key) const {
    return CheckBodyContactsKeyCount(StickedBody(), key, 2);
}

tarvel2d::Vector2 SpringBodyClip::WorldSuckPoint() const {
    return SpringRotate(suckOffset_, BodyAngle()) + PositionVec();
}

tarvel2d::Vector2 SpringBodyClip::TapPoint() const {
    return SpringVec(Body()->GetWorldPoint(SpringB2(launchOffset_)));
}

// Resting means the clip is stopped on RestFrame.
bool SpringBodyClip::Resting() const {
    return view_ && view_->Stoped() && std::abs(view_->CurrentFrame() - RestFrame) < SpringFrameEpsilon;
}

// Null once the creature is released or when it has no body.
b2Body* SpringBodyClip::StickedBody() const {
    const std::shared_ptr<BodyClip> creature = sticked_.lock();
    return creature ? creature->Body() : nullptr;
}

float SpringBodyClip::LevelTime() const {
    return Game().LevelTime();
}

void SpringBodyClip::Report(const std::string& line) const {
    // Log line form: "spring <id> <line>".
    Game().LogEvent("spring " + NameOf(*this) + " " + line);
}

std::string SpringBodyClip::NameOf(const BodyClip& object) {
    // Falls back to "?" when the config has no "id".
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    return "?";
}

} // namespace lumbrix
