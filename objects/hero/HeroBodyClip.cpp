#include "objects/hero/HeroBodyClip.h"

#include "config/ChapterStyle.h"
#include "config/Sounds.h"
#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/AnchorNode.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroExplosion.h"
#include "objects/hero/HeroTail.h"
#include "objects/particles/Portal.h"
#include "progress/Achievements.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/IHeroCarrier.h"
#include "world/capabilities/IPlasticinePart.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelHud.h"
#include "world/scene/LevelLight.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/LevelTouches.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace lumbrix {

namespace {

constexpr float kHeroPixelsPerUnit = 30.0f;
constexpr float kHeroTwoPi = 2.0f * std::numbers::pi_v<float>;

tarvel2d::Vector2 HeroVec(const b2Vec2& v) {
    return {v.x, v.y};
}

void HeroAddStatistic(const char* key) {
    UserData::Instance().AddStatistic(key);
}

} // namespace

HeroBodyClip::HeroBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                           std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::move(clip), std::move(config)) {
    if (body == nullptr)
        throw tarvel2d::ArgumentException("A hero needs a body: its item is no circle, box or shape.",
                                          "body");
    body->SetBullet(true);
    Config()->Set("hasDust", std::string("true"));
}

HeroBodyClip::~HeroBodyClip() {
    if (eye_) {
        eye_->AnimationEnded().RemoveListener(hitEndHandler_);
        eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
        eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
    }
}

std::shared_ptr<tarvel2d::Node> HeroBodyClip::Content() const {
    return Game().ContentNode();
}

void HeroBodyClip::Init() {
    LevelScene& game = Game();
    b2Body* body = Body();
    const std::shared_ptr<tarvel2d::Node> itemClip = LumbrixBodyClip::Clip();
    const std::shared_ptr<tarvel2d::Node> content = Content();

    // The view of the style.
    const char* styled = nullptr;
    if (game.IsBlack())
        styled = "McHeroBlackView";
    else if (game.IsWhite())
        styled = "McHeroWhiteView";
    else if (game.ChapterIndex() == Chapters::Bonus)
        styled = "McHeroView_6";
    tarvel2d::Vector2 place = HeroVec(body->GetPosition()) * kHeroPixelsPerUnit;
    if (itemClip)
        place = itemClip->Position();
    if (styled != nullptr) {
        view_ = ClipFactory::Create(styled);
        if (itemClip && itemClip->Parent() != nullptr)
            Builder()->ReplaceChildWith(itemClip, view_);
    } else {
        // An item without a view still shows a hero.
        view_ = itemClip ? itemClip : ClipFactory::Create("McHeroBackView");
    }
    view_->SetPosition({0.0f, 0.0f});
    container_ = std::make_shared<tarvel2d::Node>();
    container_->SetPosition(place);

    shadow_ = ClipFactory::Create(game.IsWhite() ? "McHeroShadowWhite" : "McHeroShadow");
    container_->AddChild(shadow_, 0);
    if (content)
        content->AddChild(container_, 10);
    if (view_->Parent() != nullptr)
        view_->RemoveFromParent();
    container_->AddChild(view_, 0);

    levelSize_ = Builder()->LevelSize() * (1.0f / kHeroPixelsPerUnit);
    spawnPosition_ = HeroVec(body->GetPosition());
    body->SetAwake(true);
    body->SetSleepingAllowed(false);
    PhysicsUtil::SetGroupIndex(body, -2);

    lastLandingSoundTime_ = 0.0f;
    snotEnabled_ = true;
    MakeBodyReady();
    free_ = true;

    if (!(game.LevelIndex() == 0 && game.Flow().IntroPending())) {
        MakeBodyReady();
        ScheduleSelf(&HeroBodyClip::FirstRespawn, IsDerivedHero() ? 3.0f : 0.5f);
        // The exit is looked for when the time comes, so the order of the level's items does not matter.
        Schedule([this] { Game().Flow().ShowExitPortal(); }, 1.6f);
        spawnPortal_ = ParticleSystem::Make<Portal>(&game, container_->Position(), "common/McFinishPart");
        Builder()->AddChildBefore(spawnPortal_, *container_);
        spawnPortal_->SetTargetScale(0.0f);
        spawnPortal_->SetCurrentScale(0.0f);
        spawnPortal_->SetScaleSpeed(0.1f);
    }

    plasticineContactTime_ = 0.0f;
    hotspot_ = ClipFactory::Create("common/McHotspotwhite");
    container_->AddChild(hotspot_, 0);

    eye_ = EyeBase::Make<HeroEye>(&game);
    eyeScale_ = eye_->ScaleX();
    container_->AddChild(eye_, 0);

    if (game.IsBlack() || game.ChapterIndex() == Chapters::Bonus) {
        blackTails_.emplace();
        StartBlackTail();
    } else {
        const tarvel2d::Color colour =
            game.IsWhite() ? tarvel2d::Color(140, 140, 140, 255) : tarvel2d::Color(0, 0, 0, 255);
        tail_ = std::make_shared<HeroTail>(colour);
        container_->AddChild(tail_, -1);
    }

    sleeping_ = false;
    sleepCountdown_ = 7.0f;
    sleepAnimationRunning_ = false;
    const auto self = std::static_pointer_cast<HeroBodyClip>(shared_from_this());
    game.Registry().SetOne(self);
    // A target for eyes, weighted as a touch.
    game.Touches().AddPositionProvider({std::static_pointer_cast<IVectorPositionProvider>(self), 5.0f});
    onGround_ = false;
    breathScale_ = {1.0f, 1.0f};
    breathPhase_ = 0.0f;

    // The eye's subscriptions, removed by identity.
    hitEndHandler_ = [this] { OnHitEnd(); };
    eyeCloseHandler_ = [this] { OnEyeClose(); };
    eyeCloseFinishHandler_ = [this] { OnEyeCloseFinish(); };
}

bool HeroBodyClip::IsDerivedHero() const {
    return typeid(*this) != typeid(HeroBodyClip);
}

void HeroBodyClip::Report(const std::string& line) const {
    Game().LogEvent(line);
}

void HeroBodyClip::ScheduleSelf(void (HeroBodyClip::*member)(), float delay) {
    // The object's own schedule: it holds the hero weakly and keeps it for the call.
    Schedule([this, member] { (this->*member)(); }, delay);
}

float HeroBodyClip::LevelTime() const {
    return Game().LevelTime();
}

void HeroBodyClip::Play(const std::string& name, float volume) const {
    tarvel2d::SoundManager::PlaySound(name, volume);
}

void HeroBodyClip::PlayRandom(const std::vector<std::string>& names, float volume) const {
    tarvel2d::SoundManager::PlayRandomSound(names, volume);
}

void HeroBodyClip::PlayEye(const EyeAnimation& animation, bool force) {
    if (eye_)
        eye_->PlayAnimation(animation, force);
}

// Body changes go through the world, which waits for the end of a step.

void HeroBodyClip::MakeBodyReady() {
    if (container_)
        container_->SetVisible(false);
    b2Body* body = Body();
    if (body == nullptr)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(body);
    world.SetType(body, b2_staticBody);
    const BodyRef ref = world.RefOf(body);
    world.Change([&world, ref] {
        if (b2Body* live = world.Resolve(ref))
            PhysicsUtil::SetDensity(live, 0.1f);
    });
}

void HeroBodyClip::MoveBody(tarvel2d::Vector2 position) {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    PhysicsWorld::Of(body).SetTransform(body, position, body->GetAngle(), true);
}

void HeroBodyClip::FirstRespawn() {
    if (!restarting_)
        Respawn();
}

void HeroBodyClip::Respawn() {
    b2Body* body = Body();
    view_->SetOpacityFloat(1.0f);
    view_->SetColor(tarvel2d::Color::White());
    if (body != nullptr)
        ReleaseNewestBlackTail(HeroVec(body->GetPosition()));
    if (const std::shared_ptr<tarvel2d::Node> content = Content();
        content && container_->Parent() == content.get())
        content->ChangeChildLayer(container_, 10);
    eye_->SetRandomAnimationsEnabled(true);
    eye_->SetVisible(true);
    eye_->SetDefaultView();
    if (tail_) {
        tail_->GetTweener().Clean();
        tail_->SetScale(1.0f);
        tail_->SetVisible(true);
        tail_->SetOpacityFloat(1.0f);
    }
    if (body != nullptr) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref))
                PhysicsUtil::SetSensor(live, false);
        });
    }
    sleeping_ = false;
    movingToTarget_ = false;
    // A restart may cut a death short before its fail was scheduled; the new life starts clean.
    dying_ = false;
    clipFrozen_ = false;
    tailFrozen_ = false;
    MakeBodyReady();
    restarting_ = false;
    container_->SetOpacityFloat(1.0f);
    MoveBody(spawnPosition_);
    container_->SetPosition(spawnPosition_ * kHeroPixelsPerUnit);
    if (spawnPortal_)
        spawnPortal_->SetTargetScale(1.0f);
    ScheduleSelf(&HeroBodyClip::ShowClip, 0.7f);
    Play("begin5", 0.5f);
    StartBlackTail();
    Report("hero respawn");
}

void HeroBodyClip::ShowClip() {
    container_->GetTweener().Clean();
    container_->SetOpacityFloat(1.0f);
    container_->SetVisible(true);
    container_->SetScale(0.0f);
    tarvel2d::TweeningExtensions::ScaleTo(*container_, 0.2f, 1.0f);
    ScheduleSelf(&HeroBodyClip::StartPlay, 0.2f);
}

void HeroBodyClip::StartPlay() {
    if (b2Body* body = Body()) {
        LiftOffRaisedGround();
        PhysicsWorld::Of(body).SetType(body, b2_dynamicBody);
    }
    ScheduleSelf(&HeroBodyClip::RemovePortal, 0.2f);
    Report("hero playing");
}

// While the hero appears its body is static, and moving ground passes through a static body: a
// ground pulled up under it meanwhile would hold it deep inside once it plays, and the way out of
// such an overlap depends on the order the world meets its contacts (which the level's size
// changes). So it comes into play on top of that ground, lifted straight up, a pixel at a time.
void HeroBodyClip::LiftOffRaisedGround() {
    b2Body* body = Body();
    if (body == nullptr)
        return;
    const tarvel2d::Vector2 start = HeroVec(body->GetPosition());
    if (!InRaisedGround(start))
        return;
    constexpr float Step = 1.0f / kHeroPixelsPerUnit;
    // Higher than any pull (40 pixels) lifts a ground.
    constexpr int Steps = 60;
    for (int k = 1; k <= Steps; ++k) {
        const tarvel2d::Vector2 lifted = start + tarvel2d::Vector2(0.0f, Step * static_cast<float>(k));
        if (!InRaisedGround(lifted)) {
            MoveBody(lifted);
            Report("hero lifted off the ground by " + std::to_string(k) + " px");
            return;
        }
    }
}

// Whether the hero's shapes at that place overlap a ground segment pulled off its rest.
bool HeroBodyClip::InRaisedGround(tarvel2d::Vector2 position) const {
    b2Body* body = Body();
    const b2Transform at(b2Vec2(position.X, position.Y), b2Rot(body->GetAngle()));
    for (const b2Fixture* own = body->GetFixtureList(); own != nullptr; own = own->GetNext()) {
        b2AABB box;
        own->GetShape()->ComputeAABB(&box, at, 0);
        for (b2Fixture* fixture : PhysicsUtil::Query(PhysicsWorld::Of(body), box)) {
            if (fixture->GetBody() == body || fixture->IsSensor())
                continue;
            const std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
            const auto* part = dynamic_cast<const IPlasticinePart*>(object.get());
            if (part == nullptr || !part->OffRest())
                continue;
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(own->GetShape(), 0, fixture->GetShape(), child, at, fixture->GetBody()->GetTransform()))
                    return true;
        }
    }
    return false;
}

void HeroBodyClip::RemovePortal() {
    if (spawnPortal_)
        spawnPortal_->SetTargetScale(0.0f);
}

void HeroBodyClip::HideBody() {
    tarvel2d::TweeningExtensions::FadeTo(*container_, 0.2f, 0.0f);
    ScheduleSelf(&HeroBodyClip::Respawn, 0.2f);
}

void HeroBodyClip::StartBlackTail() {
    if (!blackTails_)
        return;
    auto tail = std::make_shared<BlackTail>(*this);
    if (const std::shared_ptr<tarvel2d::Node> content = Content())
        content->AddChild(tail, 3);
    blackTails_->insert(blackTails_->begin(), tail);
}

void HeroBodyClip::ReleaseNewestBlackTail(tarvel2d::Vector2 head) {
    if (!blackTails_ || blackTails_->empty())
        return;
    const std::shared_ptr<BlackTail>& newest = blackTails_->front();
    newest->Release(head);
    if (const std::shared_ptr<tarvel2d::Node> content = Content();
        content && newest->Parent() == content.get())
        content->ChangeChildLayer(newest, -3);
}

void HeroBodyClip::FadeTails() {
    if (blackTails_) {
        for (const std::shared_ptr<BlackTail>& tail : *blackTails_)
            tarvel2d::TweeningExtensions::FadeTo(*tail, 0.3f, 0.0f);
    }
    if (tail_)
        tarvel2d::TweeningExtensions::ScaleTo(*tail_, 0.3f, 0.0f);
}

// The frame.

tarvel2d::Vector2 HeroBodyClip::PositionVec() const {
    return LumbrixBodyClip::PositionVec();
}

const std::shared_ptr<tarvel2d::Node>& HeroBodyClip::Clip() const {
    // Before Init the item's own clip.
    return container_ ? container_ : LumbrixBodyClip::Clip();
}

void HeroBodyClip::UpdatePosition() {
    b2Body* body = Body();
    if (body == nullptr || !container_ || clipFrozen_ || body->GetType() == b2_staticBody)
        return;
    container_->SetPosition(HeroVec(body->GetPosition()) * kHeroPixelsPerUnit);
}

void HeroBodyClip::UpdateRotation() {
    b2Body* body = Body();
    if (body == nullptr || !view_)
        return;
    const float rotation = body->GetAngle() - RotationOffsetRadians();
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

void HeroBodyClip::ForceClipPosition() {
    if (b2Body* body = Body(); body != nullptr && container_)
        container_->SetPosition(HeroVec(body->GetPosition()) * kHeroPixelsPerUnit);
}

void HeroBodyClip::Update(float dt) {
    b2Body* body = Body();
    if (body == nullptr || !container_)
        return;
    LumbrixBodyClip::Update(dt);
    LevelScene& game = Game();

    if (!movingToTarget_) {
        hotspot_->SetOpacityFloat(std::floor(game.Lighting().LightPower() * 150.0f) / 255.0f);
        hotspot_->SetRotation(tarvel2d::VectorUtil::Atan2(game.Lighting().LightPoint() - HeroVec(body->GetPosition())));
    }
    UpdateBlackTails(dt);
    StepToTarget();
    TestContacts();
    if (onGround_)
        lastGroundTime_ = LevelTime();
    body->SetAngularDamping(LevelTime() - lastGroundTime_ > 0.3f ? 0.5f : 0.0f);
    plasticineContactTime_ = touchingPlasticine_ ? plasticineContactTime_ + dt : 0.0f;
    TryConfuse();
    UpdateShadow(dt);

    tarvel2d::Vector2 velocity = HeroVec(body->GetLinearVelocity());
    const float angle = tarvel2d::VectorUtil::Atan2(velocity);
    speed_ = velocity.Length();
    if (!speedyAwarded_ && plasticineContactTime_ > 0.2f && speed_ >= 11.666667f && free_) {
        speedyAwarded_ = true;
        Achievements::AwardAchievement(Achievements::Speedy);
    }
    if (!mightyBirdAwarded_ && !onGround_ && ropeCount_ == 0 && speed_ >= 33.333332f && free_) {
        mightyBirdAwarded_ = true;
        Achievements::AwardAchievement(Achievements::MightyBird);
    }
    const float limit = ropeCount_ > 0 ? RopeSpeedLimit : FreeSpeedLimit;
    if (speed_ > limit) {
        speed_ = limit;
        if (body->GetType() != b2_staticBody) {
            const tarvel2d::Vector2 capped = tarvel2d::VectorUtil::ToVector(limit, angle);
            body->SetLinearVelocity({capped.X, capped.Y});
            body->SetAwake(true);
        }
    }
    velocity = HeroVec(body->GetLinearVelocity());

    if (eye_->FollowsVelocity()) {
        eye_->SetLookAngle(tarvel2d::VectorUtil::Atan2(velocity));
        eye_->SetLookDistance(std::clamp(velocity.Length() / 3.0f, 0.0f, 1.0f));
    }
    eye_->UpdateNode(dt);

    if (tail_ && !tailFrozen_) {
        tail_->OnGround = onGround_;
        tail_->TargetAngle = angle - std::numbers::pi_v<float>;
        tail_->Speed = speed_;
        tail_->SpeedFactor = sleeping_ ? 0.2f : 1.0f;
    }

    lastVelocity_ = velocity;
    TryWakeUp();

    if (body->GetType() == b2_dynamicBody && std::fabs(container_->ScaleY() - 1.0f) <= 0.04f &&
        body->GetJointList() == nullptr) {
        TryBreathe(dt);
        TrySleep();
        CheckOutOffLevel();
        CheckOutOfBorder();
    }
}

void HeroBodyClip::UpdateBlackTails(float dt) {
    if (!blackTails_)
        return;
    // A copy: a tail's tweens may call back into the hero.
    const std::vector<std::shared_ptr<BlackTail>> tails = *blackTails_;
    for (const std::shared_ptr<BlackTail>& tail : tails)
        tail->UpdateNode(dt);
    for (std::size_t i = 1; i < blackTails_->size();) {
        const std::shared_ptr<BlackTail> tail = (*blackTails_)[i];
        if (tail->CreatePairs().size() <= 1) {
            if (tail->Parent() != nullptr)
                tail->RemoveFromParent();
            blackTails_->erase(blackTails_->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void HeroBodyClip::StepToTarget() {
    if (!movingToTarget_)
        return;
    b2Body* body = Body();
    const tarvel2d::Vector2 position = HeroVec(body->GetPosition());
    const tarvel2d::Vector2 d = target_ - position;
    const tarvel2d::Vector2 next =
        d.Length() <= finishStep_ ? target_ : position + d * (finishStep_ / d.Length());
    if (next != position)
        MoveBody(next);
    container_->SetPosition(next * kHeroPixelsPerUnit);
    if (next == target_) {
        movingToTarget_ = false;
        if (IsDerivedHero())
            FinishReached();
    }
}

void HeroBodyClip::TestContacts() {
    b2Body* body = Body();
    touchingPlasticine_ = false;
    onGround_ = false;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching())
            continue;
        b2Body* other = edge->other;
        if (!PhysicsUtil::IsSensor(contact)) {
            std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
            if (object && dynamic_cast<IPlasticinePart*>(object.get()) != nullptr)
                touchingPlasticine_ = true;
        }
        if (other->GetType() != b2_dynamicBody && !PhysicsUtil::IsSensor(other))
            onGround_ = true;
    }
}

void HeroBodyClip::TryConfuse() {
    b2Body* body = Body();
    const tarvel2d::Vector2 velocity = HeroVec(body->GetLinearVelocity());
    const float d = (velocity - lastVelocity_).Length();
    if (d < 4.0f || movingToTarget_)
        return;
    const float now = LevelTime();
    const bool justLanded = now - lastGroundTime_ < 0.1f;
    const float volume = std::min(d * 0.25f / 3.0f, 1.0f) / 10.0f;
    bool played = false;
    if (now - lastLandingSoundTime_ > 0.5f && free_ && justLanded &&
        std::fabs(velocity.Y) < std::fabs(lastVelocity_.Y) && velocity.Length() < 5.0f) {
        Play("landing1", volume);
        lastLandingSoundTime_ = now;
        played = true;
    }
    // The signed x: a hit from the left reacts, one from the right only while slow.
    if (std::fabs(velocity.X - lastVelocity_.X) >= 4.0f && velocity.X <= 1.0f) {
        if (!played && now - lastLandingSoundTime_ > 0.5f && free_ && justLanded) {
            Play("landing1", volume);
            lastLandingSoundTime_ = now;
        }
        PlayEye({std::nullopt, "McEyeBallHit", true, true}, false);
        eye_->AnimationEnded().RemoveListener(hitEndHandler_);
        eye_->AnimationEnded().AddListener(hitEndHandler_);
    }
}

void HeroBodyClip::OnHitEnd() {
    eye_->AnimationEnded().RemoveListener(hitEndHandler_);
    PlayEye({"McEyeBlink", std::nullopt, false, false}, false);
}

void HeroBodyClip::UpdateShadow(float dt) {
    b2Body* body = Body();
    const tarvel2d::Vector2 centre = HeroVec(body->GetPosition());
    float sum = 0.0f;
    int count = 0;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || PhysicsUtil::IsSensor(contact))
            continue;
        b2Body* other = edge->other;
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
        if (!object || object->Config()->ContainsKey("noShadow") || other->GetType() == b2_dynamicBody)
            continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const b2Vec2 p = manifold.points[0];
        if (p.y - centre.Y < -0.5833333f) {
            sum += (p.x - centre.X) * kHeroPixelsPerUnit;
            ++count;
        }
    }
    if (count > 0) {
        const float x = sum / static_cast<float>(count);
        shadow_->SetPosition(tarvel2d::VectorUtil::StepTo(shadow_->Position(), {x, 0.0f},
                                                          std::min(std::fabs(x / 10.0f), 1.0f)));
    }
    UpdateShadowOpacityTime(count > 0, dt);
}

void HeroBodyClip::UpdateShadowOpacityTime(bool found, float dt) {
    const float target = found ? std::floor(view_->OpacityFloat() * 255.0f) : 0.0f;
    shadowAlpha_ = tarvel2d::Maths::StepTo(shadowAlpha_, target, dt * 20.0f * 30.0f);
    // The light dims what is shown, not the value that steps.
    const float shown = std::trunc(shadowAlpha_ * Game().Lighting().LightPower()) / 255.0f;
    shadow_->SetOpacityFloat(shown);
    shadow_->SetVisible(shown > 0.0f);
}

void HeroBodyClip::TryBreathe(float dt) {
    b2Body* body = Body();
    if (speed_ >= 0.1f || movingToTarget_ || body->GetType() == b2_staticBody) {
        eye_->SetRandomAnimationsEnabled(true);
        breathScale_ = {1.0f, 1.0f};
        sleepCountdown_ = 7.0f;
    } else {
        sleepCountdown_ -= dt;
        eye_->SetRandomAnimationsEnabled(false);
        if (sleeping_ && sleepAnimationRunning_) {
            breathPhase_ = tarvel2d::Maths::ModPositive(breathPhase_ + 0.02f, kHeroTwoPi);
            const float c = std::cos(breathPhase_);
            breathScale_ = {1.0f + 0.04f * c, 1.0f + 0.02f * c};
            int wanted = 0;
            if (tarvel2d::IAnimatedNode* clip = eye_->AnimatedClip()) {
                const int frames = clip->TotalFrames();
                wanted = static_cast<int>(std::floor(static_cast<float>(frames) * (c + 1.0f) * 0.5f));
                const auto goal = static_cast<float>(std::min(wanted, frames - 1));
                clip->GotoAndStop(tarvel2d::Maths::StepTo(clip->CurrentFrame(), goal, 1.0f));
            }
            breathCheckTime_ += dt;
            if (wanted == 12 && breathPhase_ > std::numbers::pi_v<float> && breathCheckTime_ >= 1.5f) {
                breathCheckTime_ = 0.0f;
                breathSoundPending_ = tarvel2d::Maths::NextDouble() > 0.6;
                if (breathSoundPending_)
                    Play("breathIn4", 0.27f);
            } else if (wanted == 23 && breathPhase_ < std::numbers::pi_v<float> && breathSoundPending_) {
                breathSoundPending_ = false;
                PlayRandom(Sounds::Sleeping(), 0.5f);
            }
        }
    }
    container_->SetScaleVec({tarvel2d::Maths::StepTo(container_->ScaleX(), breathScale_.X, 0.0005f),
                             tarvel2d::Maths::StepTo(container_->ScaleY(), breathScale_.Y, 0.0005f)});
    const float eyeScale = eyeScale_ / container_->ScaleX();
    eye_->SetScaleVec({eyeScale, eyeScale});
    float height = 0.0f;
    if (auto* sprite = dynamic_cast<tarvel2d::AnchorNode*>(view_.get()))
        height = sprite->Size().Y;
    // The squashed hero stays on its ground.
    container_->SetY(container_->Y() - (height * (1.0f - container_->ScaleY()) * 0.5f + 2.0f));
}

void HeroBodyClip::TrySleep() {
    if (sleeping_ || sleepCountdown_ >= 0.0f)
        return;
    PlayEye({"McEyeCloseSlow", std::nullopt, false, true}, true);
    sleeping_ = true;
    eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
    eye_->AnimationEnded().AddListener(eyeCloseHandler_);
    Report("hero asleep");
}

void HeroBodyClip::OnEyeClose() {
    if (!sleeping_)
        return;
    sleepAnimationRunning_ = true;
    PlayEye({"McEyeSleep", std::nullopt, false, true}, true);
}

void HeroBodyClip::TryWakeUp() {
    if (!sleeping_ || speed_ <= 0.1f)
        return;
    sleepAnimationRunning_ = false;
    sleeping_ = false;
    eye_->AnimationEnded().RemoveListener(eyeCloseHandler_);
    PlayEye({"McEyeOpen", std::nullopt, false, true}, true);
    Report("hero awake");
}

void HeroBodyClip::CheckOutOfBorder() {
    b2Body* body = Body();
    const tarvel2d::Vector2 position = HeroVec(body->GetPosition());
    tarvel2d::Vector2 corrected = position;
    corrected.X = std::max(corrected.X, BorderMargin);
    corrected.X = std::min(corrected.X, levelSize_.X - BorderMargin);
    corrected.Y = std::min(corrected.Y, levelSize_.Y - BorderMargin);
    if (corrected != position)
        MoveBody(corrected);
}

void HeroBodyClip::CheckOutOffLevel() {
    b2Body* body = Body();
    // A level being left runs no death: the fall would otherwise count again every frame.
    if (body->GetPosition().y >= -3.0f || leaving_)
        return;
    PlayRandom(Sounds::DeathByFall(), 1.0f);
    failDelay_ = 0.0f;
    std::optional<std::string> eyeClip = "McEyeClose";
    if (IsDerivedHero() && levelCompleted_) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    Report("hero fell");
    FinishLevelSpeedEyeAnimation(HeroVec(body->GetPosition()), 0.0f, eyeClip);
    HeroAddStatistic(UserData::StatOutOfScreen);
}

// Deaths and completion.

void HeroBodyClip::ReleaseFromBalloon() {
    // The balloon lets go of the hero it carries; a level without one has nothing to release.
    const std::shared_ptr<BodyClip> balloon = Game().Registry().Balloon();
    if (auto* carrier = dynamic_cast<IHeroCarrier*>(balloon.get()))
        carrier->ReleaseHero();
}

void HeroBodyClip::DisableLevelRestart() {
    Game().Flow().DisableRestart();
}

void HeroBodyClip::Explode() {
    b2Body* body = Body();
    // A second spike fixture touched in the same step finds the hero dying: the body turns into a
    // sensor only when the step ends.
    if (body == nullptr || dying_)
        return;
    ReleaseFromBalloon();
    dying_ = true;
    HeroAddStatistic(UserData::StatAccupuncture);
    PlayRandom(Sounds::DeathBySpikes(), 0.7f);
    failDelay_ = 1.0f;
    Report("hero exploded");
    FinishLevelSpeedEyeAnimation(HeroVec(body->GetPosition()), 1.0f, std::nullopt);
    container_->SetPosition(HeroVec(body->GetPosition()) * kHeroPixelsPerUnit);
    clipFrozen_ = true;
    explosion_ = HeroExplosion::Explode(std::static_pointer_cast<HeroBodyClip>(shared_from_this()), Game());
}

void HeroBodyClip::DoExplode() {
    if (restarting_)
        return;
    tarvel2d::TweeningExtensions::FadeTo(*view_, 0.15f, 0.0f);
    tarvel2d::TweeningExtensions::FadeTo(*hotspot_, 0.15f, 0.0f);
    ScheduleSelf(&HeroBodyClip::Hide, 0.15f);
    if (tail_)
        tail_->SetVisible(false);
}

void HeroBodyClip::EatSpeedPauseScaleTime(tarvel2d::Vector2 target, float speed, float pause, float scale,
                                          float time) {
    // One death at a time, whichever hazard came first.
    if (dying_)
        return;
    ReleaseFromBalloon();
    dying_ = true;
    failDelay_ = pause;
    std::optional<std::string> eyeClip = "McEyeClose";
    if (IsDerivedHero() && levelCompleted_) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    FinishLevelSpeedEyeAnimation(target, speed, eyeClip);
    SetScaleTime(scale, time);
}

void HeroBodyClip::CompleteLevelSpeed(tarvel2d::Vector2 target, float speed) {
    LevelScene& game = Game();
    levelCompleted_ = true;
    DisableLevelRestart();
    game.Hud().HideButton(game.Hud().PauseButton());
    game.Hud().HideButton(game.Hud().RestartButton());
    const std::shared_ptr<BodyClip> balloon = game.Registry().Balloon();
    if (auto* carrier = dynamic_cast<IHeroCarrier*>(balloon.get()))
        carrier->MarkLevelCompleted();
    std::optional<std::string> eyeClip = "McEyeClose";
    if (IsDerivedHero()) {
        eyeClip.reset();
        DisableLevelRestart();
    }
    Report("hero completed");
    FinishLevelSpeedEyeAnimation(target, speed, eyeClip);
}

void HeroBodyClip::FinishLevelSpeedEyeAnimation(tarvel2d::Vector2 target, float step,
                                                const std::optional<std::string>& eyeClip) {
    if (leaving_)
        return;
    movingToTarget_ = true;
    finishStep_ = step;
    target_ = target;
    if (b2Body* body = Body()) {
        PhysicsWorld& world = PhysicsWorld::Of(body);
        world.SetType(body, b2_staticBody);
        const BodyRef ref = world.RefOf(body);
        world.Change([&world, ref] {
            if (b2Body* live = world.Resolve(ref)) {
                live->SetLinearVelocity({0.0f, 0.0f});
                live->SetAngularVelocity(0.0f);
                PhysicsUtil::SetSensor(live, true);
            }
        });
    }
    if (eyeClip) {
        PlayEye({*eyeClip, std::nullopt, false, false}, true);
        eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
        eye_->AnimationEnded().AddListener(eyeCloseFinishHandler_);
    }
    if (!restarting_) {
        if (levelCompleted_)
            Game().Flow().MarkFinished();
        ScheduleSelf(&HeroBodyClip::OnFinish, 0.5f);
    }
    // Listeners may drop the hero: it stays for the call.
    std::shared_ptr<BodyClip> self = shared_from_this();
    finishEvent_.SendEvent();
    teleportEvent_.SendEvent();
    if (!IsDerivedHero())
        FadeTails();
}

void HeroBodyClip::OnEyeCloseFinish() {
    eye_->AnimationEnded().RemoveListener(eyeCloseFinishHandler_);
    eye_->SetEyeContent({"McEyeClose", std::nullopt, false, false});
    if (tarvel2d::IAnimatedNode* clip = eye_->AnimatedClip())
        clip->GotoAndStop(static_cast<float>(clip->TotalFrames() - 1));
    eye_->SetRandomAnimationsEnabled(false);
    eye_->SetVisible(false);
}

void HeroBodyClip::OnFinish() {
    if (restarting_)
        return;
    tailFrozen_ = true;
    if (!leaving_ && !(IsDerivedHero() && levelCompleted_))
        DoFinish();
}

void HeroBodyClip::DoFinish() {
    if (levelCompleted_)
        Game().Flow().Finish(target_ * kHeroPixelsPerUnit);
    else
        ScheduleSelf(&HeroBodyClip::CallFail, failDelay_);
}

void HeroBodyClip::CallFail() {
    dying_ = false;
    if (!skipFail_)
        Game().Flow().Fail(0.0f);
    skipFail_ = false;
}

void HeroBodyClip::Restart() {
    ReleaseFromBalloon();
    restarting_ = true;
    std::shared_ptr<BodyClip> self = shared_from_this();
    finishEvent_.SendEvent();
    skipFail_ = dying_;
    teleportEvent_.SendEvent();
    if (!IsDerivedHero())
        FadeTails();
    if (tail_) {
        tarvel2d::TweeningExtensions::FadeTo(*tail_, 0.1f, 0.0f).OnComplete([tail = std::weak_ptr(tail_)] {
            if (auto live = tail.lock())
                live->SetVisible(false);
        });
    }
    ScheduleSelf(&HeroBodyClip::HideBody, 0.1f);
}

// Capabilities.

void HeroBodyClip::ApplyBonus() {
    eye_->SetBonusTime(0.5f);
}

tarvel2d::Vector2 HeroBodyClip::BonusTarget() {
    return container_->Position();
}

void HeroBodyClip::Teleport(BodyClip& portal) {
    if (b2Body* body = portal.Body())
        ReleaseNewestBlackTail(HeroVec(body->GetPosition()));
    std::shared_ptr<BodyClip> self = shared_from_this();
    teleportEvent_.SendEvent();
}

void HeroBodyClip::AfterTeleport() {
    if (!restarting_)
        StartBlackTail();
}

void HeroBodyClip::SetScaleTime(float scale, float time) {
    container_->SetScaleY(container_->ScaleX());
    tarvel2d::TweeningExtensions::ScaleTo(*container_, time, scale);
}

bool HeroBodyClip::CanTeleport() const {
    return !restarting_ && snotEnabled_ && !dying_;
}

void HeroBodyClip::SetEyeTargetAngle(float angle) {
    eye_->SetLookAngle(angle);
    eye_->SetLookDistance(0.7f);
}

void HeroBodyClip::SetPosition(tarvel2d::Vector2 pixels) {
    container_->SetPosition(pixels);
    MoveBody(pixels * (1.0f / kHeroPixelsPerUnit));
}

void HeroBodyClip::Hide() {
    container_->SetVisible(false);
}

} // namespace lumbrix
