/*
 * Drives the first level's rose item: a kinematic body whose view is replaced by an empty node
 * holding a FinalRose, plus a scripted opening movie when the level flow has an intro pending. The
 * movie runs as a chain of timers and animation-end callbacks: the light flickers out, GoDown
 * droops the head, the falling leaf triggers OnLeaf1Fall, the main leaf's end leads to ShowPuddle,
 * the puddle's end to OnPuddleEnd, which launches the hero, then OnHeroJump, LookAtRose,
 * LookAtBonuses and FinishMovie, while an IntroPlayer shows the credits over it. Every deferred
 * callback holds only a weak reference, so a clip released mid-movie ends the chain silently. Once
 * the intro is over the FinalRose shows, bonuses push its frame forward and Update pulls it back.
 */
#include "objects/ending/RoseBodyClip.h"

#include "config/LumbrixConfig.h"
#include "engine/util/Maths.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/AnimationNode.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "objects/ending/FinalRose.h"
#include "objects/ending/IntroPlayer.h"
#include "objects/ending/RoseClips.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "widgets/Button.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelHud.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/box2d.h>

namespace lumbrix {

using tarvel2d::NodeValues;
using tarvel2d::Vector2;

namespace {

// Pixels per physics unit.
constexpr float kRosePixelsPerUnit = 30.0f;

} // namespace

RoseBodyClip::RoseBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                           std::shared_ptr<Hashtable> config)
    : StickyBodyClip(builder, body, std::move(clip), std::move(config)) {
    if (b2Body* own = Body())
        PhysicsWorld::Of(own).SetType(own, b2_kinematicBody);
}

RoseBodyClip::~RoseBodyClip() {
    // Skips removal when there is no handler; LookAtBonuses clears the handler itself once the
    // skip button goes.
    if (skipButton_ && skipHandler_)
        skipButton_->TouchEndEvent().RemoveListener(skipHandler_);
}

// Runs after construction: shared_from_this below needs the clip already held by a shared pointer.
void RoseBodyClip::Init() {
    // The item's view gives way to an empty node in its place, which holds the rose's parts.
    const std::shared_ptr<tarvel2d::Node>& itemView = StickyBodyClip::Clip();
    view_ = std::make_shared<tarvel2d::Node>();
    if (itemView) {
        view_->SetPosition(itemView->Position());
        if (itemView->Parent() != nullptr)
            Builder()->ReplaceChildWith(itemView, view_);
    } else {
        // With no item view, the node is placed from the body, at 30 px per physics unit, and
        // added straight to the content node.
        if (b2Body* body = Body())
            view_->SetPosition(Vector2(body->GetPosition().x, body->GetPosition().y) * kRosePixelsPerUnit);
        if (const std::shared_ptr<tarvel2d::Node>& content = Game().ContentNode())
            content->AddChild(view_, 0);
    }

    rose_ = std::make_shared<FinalRose>();
    // Stopped at speed 0 with no repeat, the rose holds its first frame, fully drooped, until a
    // bonus arrives.
    rose_->SetStoped(true);
    rose_->SetRepeat(false);
    rose_->SetSpeed(0.0f);
    // Routes collected bonuses to BonusTarget and ApplyBonus.
    Game().Registry().SetBonusReceiver(shared_from_this());
    view_->AddChild(rose_, 0);

    if (Game().Flow().IntroPending()) {
        PlayIntro();
    } else {
        // With no intro, Update starts driving the rose from the first frame.
        introFinished_ = true;
    }
}

void RoseBodyClip::After(float delay, void (RoseBodyClip::*member)()) {
    // weak_from_this yields a BodyClip pointer, so it is cast back to reach RoseBodyClip members;
    // if the clip has gone, the call does nothing.
    std::weak_ptr<BodyClip> weak = weak_from_this();
    Schedule(tarvel2d::Action([weak, member] {
                 if (auto self = std::static_pointer_cast<RoseBodyClip>(weak.lock()))
                     ((*self).*member)();
             }),
             delay);
}

// Callers keep the returned listener (leafMainEnd_, puddleEnd_) so that the same object can later
// be passed to RemoveEndListener.
tarvel2d::AnimationEndListener RoseBodyClip::EndCall(void (RoseBodyClip::*member)()) {
    std::weak_ptr<BodyClip> weak = weak_from_this();
    return tarvel2d::AnimationEndListener([weak, member](tarvel2d::IAnimatedNode&) {
        if (auto self = std::static_pointer_cast<RoseBodyClip>(weak.lock()))
            ((*self).*member)();
    });
}

Vector2 RoseBodyClip::RosePosition() const {
    return view_->Position();
}

void RoseBodyClip::UpdatePosition() {
    // Follows the body every frame: a body at (10, 4) puts the node at (300, 120).
    if (b2Body* body = Body(); body != nullptr && view_)
        view_->SetPosition(Vector2(body->GetPosition().x, body->GetPosition().y) * kRosePixelsPerUnit);
}

void RoseBodyClip::UpdateRotation() {
    if (b2Body* body = Body(); body != nullptr && view_) {
        const float rotation = body->GetAngle() - RotationOffsetRadians();
        if (view_->Rotation() != rotation)
            view_->SetRotation(rotation);
    }
}

void RoseBodyClip::PlayIntro() {
    LevelScene& game = Game();
    tarvel2d::Tarvel2DGame& engine = *tarvel2d::Tarvel2DGame::Instance();
    introPlaying_ = true;
    // PrepareIntro is deferred to the first Update with a positive dt.
    introPreparePending_ = true;

    // The skip button, mirrored to the top of the pause button's corner.
    skipButton_ =
        std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed", "common/McSkipIcon");
    std::weak_ptr<BodyClip> weak = weak_from_this();
    skipHandler_ = tarvel2d::Callback<tarvel2d::TouchArguments>([weak](tarvel2d::TouchArguments) {
        if (auto self = std::static_pointer_cast<RoseBodyClip>(weak.lock()))
            self->OnSkipClick();
    });
    skipButton_->TouchEndEvent().AddListener(skipHandler_);
    skipButton_->SetNormalScale(1.3f);
    skipButton_->SetScale(1.3f);
    if (skipButton_->IconSprite())
        skipButton_->IconSprite()->SetScale(0.75f);
    skipButton_->SetColor(game.Hud().ButtonsColor());
    if (game.Hud().Layer())
        game.Hud().Layer()->AddChild(skipButton_, 0);
    const Vector2 back = LumbrixConfig::BackButtonPosition();
    // Same x as the back button, with y measured from the opposite edge of the root.
    skipButton_->SetPosition({back.X, LumbrixConfig::RootSize().Y - back.Y});

    game.Hud().HideRestartButton();

    const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode();
    credits_ = std::make_shared<IntroPlayer>(Builder()->LevelSize());
    content->AddChild(credits_, 0);

    // The movie's parts.
    const Vector2 at = RosePosition();
    stem_ = std::make_shared<tarvel2d::MovieClip>(engine.LoadMovieClipData("level1/McStebloAnimation"));
    headLight_ = std::make_shared<tarvel2d::Sprite>(engine.LoadSpriteData("level1/McRoseHeadLight"));
    headBack_ = std::make_shared<tarvel2d::Sprite>(engine.LoadSpriteData("level1/McRoseHeadBack"));
    headFront_ = RoseClips::Make("McRoseHeadFront");
    headDown_ = RoseClips::Make("McRoseHeadDown");
    leafMain_ = RoseClips::Make("McLystokMain");
    leaf1_ = RoseClips::Make("McLystok1");
    leaf2_ = RoseClips::Make("McLystok2");
    puddle_ = RoseClips::Make("McPuddle");
    // The tear may be absent; every use of leafMainMovie_ checks it first.
    leafMainMovie_ = std::dynamic_pointer_cast<tarvel2d::MovieClip>(RoseClips::Member(*leafMain_, "tear"));
    // These go on view_, so they follow the rose node, while the leaves and the puddle sit on the
    // content node at the rose's starting position.
    droopParts_ = {stem_, headDown_, leaf2_};

    if (auto inner =
            std::dynamic_pointer_cast<tarvel2d::AnimationNode>(RoseClips::Member(*headDown_, "content"))) {
        if (std::shared_ptr<tarvel2d::Node> light = RoseClips::Member(*inner, "light"))
            light->SetVisible(false);
        // The drooping head's own light stays hidden and out of its animation.
        inner->IgnoreAnimations("light");
    }
    if (leafMainMovie_) {
        leafMainMovie_->SetStoped(true);
        leafMainMovie_->SetRepeat(false);
    }
    // Every part waits, stopped and not repeating, until GoDown starts it.
    std::vector<tarvel2d::IAnimatedNode*> held{leafMain_.get(), leaf1_.get(), stem_.get(), headDown_.get(),
                                               leaf2_.get()};
    for (tarvel2d::IAnimatedNode* part : held) {
        part->SetStoped(true);
        part->SetRepeat(false);
    }
    leaf1_->SetPosition(at);
    leaf1_->SetSpeed(0.5f);
    content->AddChild(leaf1_, 0);
    puddle_->SetPosition(at + PuddleOffset);
    puddle_->SetVisible(false);
    puddle_->SetStoped(true);
    puddle_->SetSpeed(0.7f);
    content->AddChild(puddle_, 0);
    // The FinalRose stays hidden through the movie; LookAtBonuses shows it once the movie parts
    // are gone.
    rose_->SetVisible(false);

    for (const auto& part : droopParts_)
        view_->AddChild(part, 0);
    leafMain_->SetPosition(at);
    content->AddChild(leafMain_, 0);
    view_->AddChild(headBack_, 0);
    view_->AddChild(headLight_, 0);
    view_->AddChild(headFront_, 0);
    // Caps the main leaf at frame 79 for its first run; OnLeaf1Fall lifts the cap to its full
    // length.
    leafMain_->Player().SetMaxFrame(79.0f);
    headDown_->SetVisible(false);
    headDown_->SetIsUpdating(false);

    leaf1_->AddEndListener(EndCall(&RoseBodyClip::OnLeaf1Fall));

    // Hints stay off until FinishMovie.
    game.Flow().SetHintsAllowed(false);

    // The light flickers out over 12.5 s, then the head droops.
    headLight_->SetOpacityFloat(150.0f / 255.0f);
    headLight_->GetTweener()
        .StartSequence(2.5f)
        .Tween(NodeValues::Opacity, 50.0f / 255.0f)
        .Add(2.5f)
        .Tween(NodeValues::Opacity, 100.0f / 255.0f)
        .Add(2.5f)
        .Tween(NodeValues::Opacity, 30.0f / 255.0f)
        .Add(2.5f)
        .Tween(NodeValues::Opacity, 80.0f / 255.0f)
        .Add(2.5f)
        .Tween(NodeValues::Opacity, 0.0f)
        .OnComplete([weak] {
            if (auto self = std::static_pointer_cast<RoseBodyClip>(weak.lock()))
                self->GoDown();
        });
}

// The hero stays hidden until it jumps out of the puddle, and bonuses stay hidden until LookAtRose
// shows them.
void RoseBodyClip::PrepareIntro() {
    LevelScene& game = Game();
    if (std::shared_ptr<HeroBodyClip> hero = game.Registry().One<HeroBodyClip>()) {
        hero->Eye()->SetRandomAnimationsEnabled(false);
        hero->View()->SetVisible(false);
    }
    game.Flow().HideBonuses();
    introPrepared_ = true;
}

// Swaps the upright head for the drooping one and starts every stopped part; droopParts_ holds
// plain nodes, so each one is cast back to its animation interface.
void RoseBodyClip::GoDown() {
    headFront_->SetVisible(false);
    headBack_->SetVisible(false);
    headLight_->SetVisible(false);
    headDown_->SetVisible(true);
    headDown_->SetIsUpdating(true);
    for (const auto& part : droopParts_)
        dynamic_cast<tarvel2d::IAnimatedNode&>(*part).SetStoped(false);
    leaf1_->SetStoped(false);
    leafMain_->SetStoped(false);
    Game().LogEvent("rose intro go down");
}

void RoseBodyClip::OnLeaf1Fall() {
    leafMain_->Player().SetMaxFrame(static_cast<float>(leafMain_->TotalFrames()));
    leafMain_->SetStoped(false);
    if (leafMainMovie_)
        leafMainMovie_->SetStoped(false);
    leafMainEnd_ = EndCall(&RoseBodyClip::OnLeafMainEnd);
    leafMain_->AddEndListener(leafMainEnd_);
}

// Removing its own listener keeps this step from running twice; the puddle follows 1 s later.
void RoseBodyClip::OnLeafMainEnd() {
    leafMain_->RemoveEndListener(leafMainEnd_);
    After(1.0f, &RoseBodyClip::ShowPuddle);
}

void RoseBodyClip::ShowPuddle() {
    puddle_->SetVisible(true);
    puddle_->SetStoped(false);
    puddleEnd_ = EndCall(&RoseBodyClip::OnPuddleEnd);
    puddle_->AddEndListener(puddleEnd_);
}

void RoseBodyClip::OnPuddleEnd() {
    tarvel2d::SoundManager::PlaySound("begin5", 0.5f);
    puddle_->RemoveEndListener(puddleEnd_);
    if (std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>()) {
        // The hero turns dynamic at the puddle as a sensor, so the impulse carries it through
        // without colliding. Body changes go through Change and re-resolve the body by reference,
        // skipping it if it is gone.
        if (b2Body* body = hero->Body()) {
            PhysicsWorld& world = PhysicsWorld::Of(body);
            world.SetType(body, b2_dynamicBody);
            hero->SetPosition(puddle_->Position());
            const BodyRef ref = world.RefOf(body);
            world.Change([&world, ref] {
                if (b2Body* live = world.Resolve(ref)) {
                    PhysicsUtil::SetSensor(live, true);
                    live->ApplyLinearImpulse({HeroJumpImpulse.X, HeroJumpImpulse.Y}, live->GetWorldCenter(),
                                             true);
                    live->SetFixedRotation(true);
                }
            });
        }
        hero->Clip()->SetVisible(true);
        hero->Clip()->SetOpacityFloat(1.0f);
        hero->View()->SetVisible(true);
        hero->Eye()->SetRandomAnimationsEnabled(false);
    }
    Game().LogEvent("rose intro hero jumps");
    // Both timers start together: after 0.5 s the hero collides again and the puddle plays
    // backward, and after 2.5 s the hero looks at the rose.
    After(0.5f, &RoseBodyClip::OnHeroJump);
    After(2.5f, &RoseBodyClip::LookAtRose);
}

void RoseBodyClip::OnHeroJump() {
    if (std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>()) {
        if (b2Body* body = hero->Body()) {
            PhysicsWorld& world = PhysicsWorld::Of(body);
            const BodyRef ref = world.RefOf(body);
            world.Change([&world, ref] {
                if (b2Body* live = world.Resolve(ref))
                    PhysicsUtil::SetSensor(live, false);
            });
        }
    }
    puddle_->SetRewind(true);
    puddle_->SetStoped(false);
}

void RoseBodyClip::LookAtRose() {
    if (std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>()) {
        hero->Eye()->SetFollowsVelocity(false);
        hero->Eye()->SetLookDistance(0.0f);
        // π/6, so 30°.
        hero->SetEyeTargetAngle(tarvel2d::Maths::Pi / 6.0f);
    }
    Game().LogEvent("rose intro look at rose");
    After(1.5f, &RoseBodyClip::LookAtBonuses);
    std::weak_ptr<BodyClip> weak = weak_from_this();
    // Bonuses appear 1 s in, half a second before LookAtBonuses.
    Schedule(tarvel2d::Action([weak] {
                 if (auto self = std::static_pointer_cast<RoseBodyClip>(weak.lock()))
                     self->Game().Flow().ShowBonuses();
             }),
             1.0f);
}

void RoseBodyClip::LookAtBonuses() {
    LevelScene& game = Game();
    if (std::shared_ptr<HeroBodyClip> hero = game.Registry().One<HeroBodyClip>())
        hero->SetEyeTargetAngle(2.792527f);
    After(1.5f, &RoseBodyClip::FinishMovie);

    if (skipButton_) {
        // Unhooks the handler first, so a tap during the 0.3 s fade cannot restart the level; the
        // button leaves its parent only once the fade ends.
        skipButton_->TouchEndEvent().RemoveListener(skipHandler_);
        skipHandler_ = {};
        std::weak_ptr<tarvel2d::Node> button = skipButton_;
        tarvel2d::TweeningExtensions::FadeTo(*skipButton_, 0.3f, 0.0f).OnComplete([button] {
            if (auto live = button.lock(); live && live->Parent() != nullptr)
                live->RemoveFromParent();
        });
    }
    game.Hud().ShowRestartButton();
    // From here Update drives the FinalRose, which now replaces the movie parts.
    introFinished_ = true;
    rose_->SetVisible(true);
    RemoveMovieParts();
    game.LogEvent("rose intro look at bonuses");
}

void RoseBodyClip::RemoveMovieParts() {
    for (const std::shared_ptr<tarvel2d::Node>& part :
         {std::shared_ptr<tarvel2d::Node>(stem_), std::shared_ptr<tarvel2d::Node>(headDown_),
          std::shared_ptr<tarvel2d::Node>(leaf2_), std::shared_ptr<tarvel2d::Node>(headFront_),
          std::shared_ptr<tarvel2d::Node>(headBack_), std::shared_ptr<tarvel2d::Node>(headLight_),
          std::shared_ptr<tarvel2d::Node>(leaf1_), std::shared_ptr<tarvel2d::Node>(leafMain_),
          std::shared_ptr<tarvel2d::Node>(puddle_)}) {
        // Each part is removed only while it still has a parent, so parts already gone are
        // skipped.
        if (part && part->Parent() != nullptr)
            part->RemoveFromParent();
    }
}

void RoseBodyClip::FinishMovie() {
    LevelScene& game = Game();
    if (std::shared_ptr<HeroBodyClip> hero = game.Registry().One<HeroBodyClip>()) {
        hero->Eye()->SetRandomAnimationsEnabled(true);
        hero->Eye()->SetFollowsVelocity(true);
        if (b2Body* body = hero->Body()) {
            PhysicsWorld& world = PhysicsWorld::Of(body);
            const BodyRef ref = world.RefOf(body);
            world.Change([&world, ref] {
                if (b2Body* live = world.Resolve(ref))
                    live->SetFixedRotation(false);
            });
        }
    }
    // Hero eye behaviour and rotation come back and hints are allowed again, which ends the movie.
    introPlaying_ = false;
    game.Flow().SetHintsAllowed(true);
    game.LogEvent("rose intro play begins");
}

void RoseBodyClip::OnSkipClick() {
    LevelScene& game = Game();
    if (game.Paused())
        return;
    // Keeps the clip alive until this handler returns, in case Restart releases it.
    std::shared_ptr<BodyClip> self = shared_from_this();
    game.LogEvent("rose intro skipped");
    game.Flow().Restart();
}

void RoseBodyClip::Update(float dt) {
    StickyBodyClip::Update(dt);
    UpdatePosition();
    if (introFinished_) {
        // The rose winds back faster the further it has opened: at frame 40 with dt = 1/30, speed
        // falls by 40 / 30 / 20 ≈ 0.067 each frame, until it reaches -1 or below.
        if (rose_->Speed() > -1.0f)
            rose_->SetSpeed(rose_->Speed() - dt / 20.0f * rose_->CurrentFrame());
        rose_->SetStoped(false);
    }
    // Waits for a frame with positive dt, so the hero is hidden and the bonuses put away only once
    // time is moving.
    if (introPreparePending_ && dt > 0.0f) {
        introPreparePending_ = false;
        PrepareIntro();
    }
}

Vector2 RoseBodyClip::BonusTarget() {
    // 30 px from the rose node's position along y.
    return view_->Position() + Vector2(0.0f, 30.0f);
}

void RoseBodyClip::ApplyBonus() {
    rose_->SetStoped(false);
    const float frame = rose_->CurrentFrame();
    // Below frame 1 the speed is set to 0.3 outright, below frame 30 it rises by 0.3 (speed -0.2
    // becomes 0.1), and from frame 30 on the bonus only restarts playback at the current speed.
    if (frame < 1.0f)
        rose_->SetSpeed(0.3f);
    else if (frame < 30.0f)
        rose_->SetSpeed(rose_->Speed() + 0.3f);
}

} // namespace lumbrix
