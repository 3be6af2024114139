/*
 * Runs the flower's swallow cycle. Init swaps in the styled view, requires it to be a MovieClip,
 * builds a back node holding the shadow and the stem, and prepares a close-end handler that holds
 * the flower weakly. The eye and the head are made in Update once the back node is on stage. A
 * contact with an eatable victim while the movie rests at frame 0 calls Eat, which starts the
 * close and subscribes the handler. OnCloseEnd unsubscribes, holds the last frame and schedules
 * Open, which plays the movie backwards and spits a dead eye out as a short-lived physics body.
 * victim_, victimIsBalloon_ and closeSubscribed_ carry state between these steps.
 */
#include "objects/hazards/SpikesFlowerBodyClip.h"

#include "config/ChapterStyle.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/hazards/HazardVictims.h"
#include "objects/hazards/SpikesFlowerSprite.h"

#include "config/LumbrixConstants.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/content/ISpriteData.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "objects/eyes/FlowerEye.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/IEatable.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

// Art loads through the running game; a level built by a tool has none.
bool FlowerCanLoadArt() {
    // This is false with no game instance or no game configuration; the shadow, the eye, the head
    // and the dead-eye sprite are then all skipped.
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    return game != nullptr && game->Config() != nullptr;
}

std::shared_ptr<tarvel2d::Sprite> FlowerSprite(const std::string& name) {
    // The game instance is dereferenced here, so callers check FlowerCanLoadArt first.
    return std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadResource<tarvel2d::ISpriteData>(name));
}

tarvel2d::Vector2 FlowerRotate(tarvel2d::Vector2 v, float radians) {
    // A plain 2D rotation: for example, (0, 30) turned by π/2 becomes (-30, 0).
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

} // namespace

SpikesFlowerBodyClip::~SpikesFlowerBodyClip() {
    // The handler is removed only while it is subscribed, because OnCloseEnd may already have
    // removed it.
    if (movie_ != nullptr && closeSubscribed_)
        movie_->RemoveEndListener(closeEndHandler_);
}

void SpikesFlowerBodyClip::Init() {
    LevelScene& game = Game();
    view_ = LumbrixBodyClip::Clip();
    // Only the white style and the Bonus chapter consider a swap. A null name from Choose keeps
    // the current view.
    if (view_ && view_->Parent() != nullptr && (game.IsWhite() || game.ChapterIndex() == Chapters::Bonus)) {
        if (const char* name =
                game.Choose<const char*>(nullptr, nullptr, "McSpikesViewWhite", nullptr, "McSpikesView_6"))
            view_ = Builder()->ReplaceClipWithNode(view_, ClipCatalog::Create(name));
    }
    movie_ = dynamic_cast<tarvel2d::MovieClip*>(view_.get());
    if (movie_ == nullptr)
        throw tarvel2d::InvalidDataException("The flower's view is not a movie clip (viewType).");

    // backNode_ copies the view's place and turn and is inserted before the view in the parent.
    // Update keeps it following the view.
    backNode_ = std::make_shared<tarvel2d::Node>();
    backNode_->SetPosition(view_->Position());
    backNode_->SetRotation(view_->Rotation());
    if (view_->Parent() != nullptr)
        Builder()->AddChildBefore(backNode_, *view_);
    // The view's vertical scale sizes the shadow and the stem; the eye uses 0.7 of it.
    const float scale = view_->ScaleY();
    if (FlowerCanLoadArt()) {
        shadow_ = FlowerSprite("common/McSpikesFlowerShadow");
        shadow_->SetScale(scale);
        backNode_->AddChild(shadow_, 0);
    }
    // CanEat waits for the movie to be stopped at frame 0. Speed 1.5 applies to both the close and
    // the reopen.
    movie_->SetStoped(true);
    movie_->SetSpeed(1.5f);
    // The handler holds only a weak reference, so a subscription left on the movie does not keep
    // the flower alive, and it does nothing once the flower is gone.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    closeEndHandler_ = [weak](tarvel2d::IAnimatedNode&) {
        if (auto self = std::static_pointer_cast<SpikesFlowerBodyClip>(weak.lock()))
            self->OnCloseEnd();
    };
    // The stem needs the flower as a shared_ptr, which shared_from_this can only give after
    // construction; this is why the stem is made in Init.
    neck_ = std::make_shared<SpikesFlowerSprite>(
        std::static_pointer_cast<SpikesFlowerBodyClip>(shared_from_this()), scale);
    backNode_->AddChild(neck_, -1);
}

void SpikesFlowerBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    if (view_) {
        // The view's place and turn are copied each frame, so the shadow, the stem and the eye
        // follow the body.
        backNode_->SetPosition(view_->Position());
        backNode_->SetRotation(view_->Rotation());
    }
    // The eye is made once the back node has a root and art can load. Until then the stem uses
    // HeadOffset as the head.
    if (!eye_ && backNode_->Root() != nullptr && FlowerCanLoadArt())
        CreateEye();
    if (eye_)
        eye_->UpdateNode(dt);
    // Drops the dead eyes whose bodies have already been removed.
    PruneDeadEyes();
}

void SpikesFlowerBodyClip::UpdatePosition() {
    if (Body() == nullptr || !view_)
        return;
    view_->SetPosition(PositionVec() / Box2DConfig::DefaultConfig().Scale);
}

void SpikesFlowerBodyClip::UpdateRotation() {
    if (Body() == nullptr || !view_)
        return;
    const float rotation = Body()->GetAngle() - RotationOffsetRadians();
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

void SpikesFlowerBodyClip::CreateEye() {
    LevelScene& game = Game();
    // The head in pixels is HeadOffset scaled by the back node's horizontal scale, turned by its
    // rotation and added to its position. It is then multiplied into physics units for the eye.
    const tarvel2d::Vector2 headPixels =
        backNode_->Position() + FlowerRotate(HeadOffset * backNode_->ScaleX(), backNode_->Rotation());
    eye_ = EyeBase::Make<FlowerEye>(&game, true, headPixels * Box2DConfig::DefaultConfig().Scale);
    // The Bonus art is tested before the white art, and any other style uses the common head.
    head_ = FlowerSprite(game.ChapterIndex() == Chapters::Bonus
                             ? ChapterStyle::Art(Chapters::Bonus, "McFlowerHead_6")
                         : game.IsWhite() ? ChapterStyle::Art(Chapters::White, "McFlowerHeadWhite")
                                          : "common/McFlowerHead");
    eye_->AddChild(head_, -1);
    eye_->SetScale(view_->ScaleY() * 0.7f);
    backNode_->AddChild(eye_, 0);
    // The eye sits at HeadOffset inside the back node, the same point the stem uses before the eye
    // exists.
    eye_->SetPosition(HeadOffset);
}

bool SpikesFlowerBodyClip::CanEat() const {
    // The movie must be stopped and within 0.0001 of frame 0. A movie that is running, or stopped
    // on its last frame after a close, cannot eat.
    return movie_ != nullptr && movie_->Stoped() && std::abs(movie_->CurrentFrame()) < 0.0001f;
}

float SpikesFlowerBodyClip::DeadEyeScale(bool balloon) {
    return balloon ? 0.7f : 1.0f;
}

void SpikesFlowerBodyClip::OnCollisionPoint(b2Body* other, b2Contact*) {
    std::shared_ptr<BodyClip> object = HazardVictims::ObjectOf(other);
    // A missing object, one that is not IEatable, a flower that is not open, or a victim that may
    // not die is each ignored.
    if (!object || dynamic_cast<IEatable*>(object.get()) == nullptr || !CanEat() ||
        !HazardVictims::MayDie(*object))
        return;
    Eat(object);
}

void SpikesFlowerBodyClip::Eat(const std::shared_ptr<BodyClip>& victim) {
    // Keeps the flower alive until Eat returns, whatever the victim's calls do.
    std::shared_ptr<BodyClip> self = shared_from_this();
    LevelScene& game = Game();
    auto& eatable = dynamic_cast<IEatable&>(*victim);
    // Held weakly, so the victim may be destroyed during the swallow while Victim() then yields
    // none.
    victim_ = victim;
    victimIsBalloon_ = HazardVictims::IsBalloon(*victim);
    const tarvel2d::Vector2 target = PositionVec();
    if (victimIsBalloon_) {
        eatable.EatSpeedPauseScaleTime(target, 0.5f, 1.3f, 0.0f, 0.2f);
    } else {
        // Before a hero is swallowed, it is released from the registered balloon, if that balloon
        // is a BaloonBodyClip.
        if (auto balloon = std::dynamic_pointer_cast<BaloonBodyClip>(game.Registry().Balloon()))
            balloon->ReleaseHero();
        // The hero's swallow: dying, failing 1.3 s after it is drawn in, eyes shut, shrinking.
        eatable.EatSpeedPauseScaleTime(target, 0.5f, 1.3f, 0.0f, 0.2f);
        // This statistic is counted only for a hero, never for a balloon.
        UserData::Instance().AddStatistic(UserData::StatFeedMonster);
    }
    if (const std::shared_ptr<tarvel2d::Node>& clip = victim->Clip()) {
        // Moves the victim's clip to layer -1 of its parent. A clip with no parent is left where
        // it is.
        if (tarvel2d::Node* parent = clip->Parent())
            parent->ChangeChildLayer(clip, -1);
    }
    // Playing forward from frame 0 is the close. The flag makes sure the end handler is added only
    // once, however often Eat runs.
    movie_->SetStoped(false);
    movie_->SetRewind(false);
    if (!closeSubscribed_) {
        movie_->AddEndListener(closeEndHandler_);
        closeSubscribed_ = true;
    }
    // While the flower swallows, the eye is forced to follow the flower's own position; Open
    // clears this again.
    if (eye_)
        eye_->SetForcedProvider(std::dynamic_pointer_cast<IVectorPositionProvider>(self));
    tarvel2d::SoundManager::PlaySound("deathByFlowerOut4", 0.5f);
    game.LogEvent("flower " + HazardVictims::NameOf(*this) + " ate " + HazardVictims::NameOf(*victim));
}

void SpikesFlowerBodyClip::OnCloseEnd() {
    if (closeSubscribed_) {
        movie_->RemoveEndListener(closeEndHandler_);
        closeSubscribed_ = false;
    }
    // Pins the movie on its last frame, so CanEat stays false during the wait; with 20 frames it
    // stops on frame 19.
    movie_->GotoAndStop(static_cast<float>(movie_->TotalFrames() - 1));
    // The teeth stay shut for the 1.0 delay before Open runs.
    Schedule([this] { Open(); }, 1.0f);
}

void SpikesFlowerBodyClip::Open() {
    tarvel2d::SoundManager::PlaySound("deathByFlowerOut10", 0.7f);
    // Played backwards once, with no repeat, from the last frame toward frame 0. CanEat needs it
    // stopped at frame 0 again.
    movie_->SetRewind(true);
    movie_->SetStoped(false);
    movie_->SetRepeat(false);
    if (eye_)
        eye_->SetForcedProvider(nullptr);
    CreateDeadEye();
}

void SpikesFlowerBodyClip::CreateDeadEye() {
    b2Body* flower = Body();
    if (flower == nullptr)
        return;
    PhysicsWorld& world = Builder()->World();
    // Bodies cannot be created while the world is locked, so the call is deferred through Change
    // with a weak reference. It is skipped if the flower is gone by then.
    if (world.IsLocked()) {
        std::weak_ptr<BodyClip> weak = weak_from_this();
        world.Change([weak] {
            if (auto self = std::static_pointer_cast<SpikesFlowerBodyClip>(weak.lock()))
                self->CreateDeadEye();
        });
        return;
    }
    LevelScene& game = Game();
    // k is 0.7 for a balloon and 1 otherwise. The radius is 16·k pixels in physics units, so a
    // balloon's eye is 11.2 pixels across its radius.
    const float k = DeadEyeScale(victimIsBalloon_);
    const float unitsPerPixel = Box2DConfig::DefaultConfig().Scale;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The eye starts at the flower body's position.
    def.position = flower->GetPosition();
    b2Body* body = world.CreateBody(def);
    b2CircleShape circle;
    circle.m_radius = DeadEyeRadius * k * unitsPerPixel;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = Builder()->Config().Density;
    fixture.friction = Box2DConfig::DefaultConfig().Friction;
    // The eye is a solid body, so it collides and falls instead of passing through things.
    fixture.isSensor = false;
    world.CreateFixture(body, fixture);

    std::shared_ptr<tarvel2d::Sprite> sprite;
    if (FlowerCanLoadArt()) {
        // The black art is used in the white style or the Bonus chapter, and the Bonus chapter
        // also tints it green.
        const bool black = game.IsWhite() || game.ChapterIndex() == Chapters::Bonus;
        sprite = FlowerSprite(black ? "common2/McEyeDeadBlack" : "common/McEyeDead");
        if (game.ChapterIndex() == Chapters::Bonus)
            sprite->SetColor(LumbrixConstants::Green);
        // The physics position divided by the scale gives the sprite's position in pixels.
        sprite->SetPosition(tarvel2d::Vector2(def.position.x, def.position.y) / unitsPerPixel);
        sprite->SetScale(0.0f);
        if (const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode())
            content->AddChild(sprite, 10);
        // The scale grows from 0 to k over 0.3, then the opacity fades to 0 over 2.0: 2.3 in all,
        // the same delay after which the eye is destroyed.
        sprite->GetTweener()
            .StartSequence(0.3f)
            .Tween(tarvel2d::NodeValues::Scale, k)
            .Add(2.0f)
            .Tween(tarvel2d::NodeValues::Opacity, 0.0f);
    }
    auto config = std::make_shared<Hashtable>();
    // The dead eye's id is the flower's id with ".eye" appended, for the logs.
    config->Set("id", HazardVictims::NameOf(*this) + ".eye");
    // sprite is null when art cannot load; the eye is then only a physics body.
    std::shared_ptr<BodyClip> eye = BodyClip::Make<BodyClip>(Builder(), body, sprite, config);
    // The eye stays in the list until PruneDeadEyes sees that its body has been removed.
    deadEyes_.push_back(eye);
    std::weak_ptr<BodyClip> weakEye = eye;
    // Destroyed after 2.3 through a weak pointer, so an eye that is already gone is not touched.
    eye->Schedule(
        [weakEye] {
            if (std::shared_ptr<BodyClip> live = weakEye.lock())
                live->Destroy();
        },
        2.3f);

    // The push is (random x, 3) turned into the flower's frame and scaled by k². With equal
    // density a circle's mass also scales by k², so a balloon's eye (0.49 of the impulse) leaves
    // at the same speed.
    const b2Vec2 push(static_cast<float>(tarvel2d::Maths::NextDouble()), 3.0f);
    const b2Rot turn(flower->GetAngle());
    body->ApplyLinearImpulseToCenter((k * k) * b2Mul(turn, push), true);

    char text[32];
    // Formatted with two decimals, for example "0.70" for a balloon.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(k));
    game.LogEvent("flower " + HazardVictims::NameOf(*this) + " dead eye " + text);
}

void SpikesFlowerBodyClip::PruneDeadEyes() {
    std::erase_if(deadEyes_, [](const std::shared_ptr<BodyClip>& eye) { return eye->BodyRemoved(); });
}

} // namespace lumbrix
