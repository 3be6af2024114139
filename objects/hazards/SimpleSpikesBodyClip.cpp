/*
 * Runs a set of spikes through a kill cycle. Init picks the styled view and starts the idle
 * actions. A contact start with a victim that may die makes it explode, plays the movie forward
 * once and stops the actions. Update restarts the actions once RestTime level seconds have passed,
 * playing the movie backwards. moving_ and lastActionTime_ carry this cycle between calls.
 * Circular spikes also breathe through a repeating scale tween and are steered back toward their
 * start by Drift on each update, and their body position is never copied onto the view.
 */
#include "objects/hazards/SimpleSpikesBodyClip.h"

#include "config/ChapterStyle.h"
#include "objects/hazards/HazardVictims.h"

#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPools.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/ISpikesDestroyable.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// Each RunActions call draws from the engine's shared random source several times, so every
// circular spike gets its own drift and breath values.
float SpikesRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

SimpleSpikesBodyClip::~SimpleSpikesBodyClip() = default;

std::optional<std::string> SimpleSpikesBodyClip::StyledClipName(const std::string& viewType,
                                                                int32_t chapterIndex, bool white,
                                                                bool black) {
    // The order of the tests matters: the black style is tested first, so black beats every
    // chapter. For example, viewType "SpikesCircle" in the Bonus chapter gives "SpikesCircle_6"
    // unless black is set. In an ordinary chapter with white false it gives "SpikesCircleBlack".
    if (black || chapterIndex == Chapters::NewFriend)
        return std::nullopt;
    if (chapterIndex == Chapters::Bonus)
        return viewType + "_6";
    if (chapterIndex == Chapters::Last)
        return viewType + "_5";
    return viewType + (white ? "White" : "Black");
}

void SimpleSpikesBodyClip::Init() {
    LevelScene& game = Game();
    if (!Config()->ContainsKey("viewType"))
        throw tarvel2d::InvalidDataException(ItemValues::Where("viewType") + " is required for spikes.");
    // If String yields none for the key, isCircle_ stays false and the view is not restyled.
    const std::optional<std::string> viewType = ItemValues::String(*Config(), "viewType");
    isCircle_ = viewType && viewType->find("Circle") != std::string::npos;
    view_ = LumbrixBodyClip::Clip();
    // The swap needs a parent to put the new node into, so a view with no parent keeps the clip it
    // was built with.
    if (viewType && view_ && view_->Parent() != nullptr) {
        if (auto name = StyledClipName(*viewType, game.ChapterIndex(), game.IsWhite(), game.IsBlack()))
            view_ = Builder()->ReplaceClipWithNode(view_, ClipCatalog::Create(*name));
    }
    // With RestTime 2, a value of -2 makes LevelTime() - lastActionTime_ equal 2 already at level
    // time 0, so the rest check never delays a fresh start.
    lastActionTime_ = -2.0f;
    if (view_) {
        // The movie holds until a kill; the view itself keeps updating, as its breath runs on
        // its own tweener.
        if (tarvel2d::IAnimatedNode* movie = Movie())
            movie->SetStoped(true);
        // These are read after any swap, so the drift and the breath centre on the styled clip's
        // own place and scale.
        startPosition_ = view_->Position();
        startScale_ = view_->ScaleX();
    }
    RunActions();
}

void SimpleSpikesBodyClip::RunActions() {
    // The moving_ guard keeps a second RepeatForever breath from being stacked on the same
    // tweener.
    if (moving_)
        return;
    moving_ = true;
    // moving_ is set for every kind of spike so that Update's rest check works, but only circular
    // spikes with a view get the drift and the breath.
    if (!isCircle_ || !view_)
        return;
    // With every draw at 0.5: drift speed 2.5, turn rate 1.0, small scale 0.965 and large scale
    // 1.035 times startScale_, and each leg lasts 2.5.
    driftSpeed_ = 2.0f + SpikesRandom();
    driftHeading_ = tarvel2d::Maths::TwoPi * SpikesRandom();
    driftTurnSpeed_ = 0.8f + 0.4f * SpikesRandom();
    const float small = startScale_ * (0.95f + 0.03f * SpikesRandom());
    const float large = startScale_ * (1.02f + 0.03f * SpikesRandom());
    const float leg = 2.0f + SpikesRandom();
    // The sequence eases down to small, then up to large. Wrapped in RepeatForever, it loops until
    // a kill cleans the view's tweener.
    tarvel2d::Sequence* breath = tarvel2d::TweenPools::NewSequence(view_.get());
    breath->Add(leg).Tween(tarvel2d::NodeValues::Scale, small,
                           tarvel2d::EaseFunction(&tarvel2d::Cubic::EaseInOut));
    breath->Add(leg).Tween(tarvel2d::NodeValues::Scale, large,
                           tarvel2d::EaseFunction(&tarvel2d::Cubic::EaseInOut));
    view_->GetTweener().Start(tarvel2d::TweenPools::NewRepeatForever(breath));
}

void SimpleSpikesBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    // Only spikes that have stopped check the rest time. Rewind makes the movie play the close in
    // reverse, so the spikes reopen.
    if (!moving_ && Game().LevelTime() - lastActionTime_ >= RestTime) {
        RunActions();
        if (tarvel2d::IAnimatedNode* movie = Movie()) {
            movie->SetRewind(true);
            movie->SetStoped(false);
        }
    }
    if (isCircle_ && moving_)
        Drift(dt);
}

void SimpleSpikesBodyClip::Drift(float dt) {
    if (!view_)
        return;
    // The step is capped at 1/30 so that a long frame cannot make a large jump or a large turn at
    // once.
    const float step = std::min(dt, 1.0f / 30.0f);
    // This vector points from where the view is now back to startPosition_, and its angle is the
    // heading wanted.
    const tarvel2d::Vector2 home = startPosition_ - view_->Position();
    const float wanted = std::atan2(home.Y, home.X);
    float turn = wanted - driftHeading_;
    // The shortest way round.
    turn = std::remainder(turn, tarvel2d::Maths::TwoPi);
    const float most = driftTurnSpeed_ * step;
    // The heading bends toward home by at most the turn rate times the step, while the speed stays
    // constant. So the view keeps circling around its start instead of settling on it.
    driftHeading_ += std::clamp(turn, -most, most);
    const float distance = driftSpeed_ * step;
    view_->SetPosition(view_->Position() +
                       tarvel2d::Vector2(std::cos(driftHeading_), std::sin(driftHeading_)) * distance);
}

void SimpleSpikesBodyClip::UpdatePosition() {
    // Circular spikes keep their drifted place, so the body's position would overwrite it.
    if (isCircle_ || Body() == nullptr || !view_)
        return;
    // The body's position in physics units, divided by the configured scale, gives the view's
    // position in pixels.
    view_->SetPosition(PositionVec() / Box2DConfig::DefaultConfig().Scale);
}

void SimpleSpikesBodyClip::UpdateRotation() {
    if (Body() == nullptr || !view_)
        return;
    const float rotation = Body()->GetAngle() - RotationOffsetRadians();
    // The rotation is written only when it changes.
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

void SimpleSpikesBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact* contact) {
    std::shared_ptr<BodyClip> object = HazardVictims::ObjectOf(other);
    auto* victim = dynamic_cast<ISpikesDestroyable*>(object.get());
    // A null contact skips the sensor test. Sensor contacts and objects that lack
    // ISpikesDestroyable are ignored.
    if (victim == nullptr || (contact != nullptr && PhysicsUtil::IsSensor(contact)) ||
        !HazardVictims::MayDie(*object))
        return;
    // Holds the spikes alive until the method returns, whatever the victim's Explode does to the
    // level.
    std::shared_ptr<BodyClip> self = shared_from_this();
    victim->Explode();
    if (view_) {
        if (tarvel2d::IAnimatedNode* movie = Movie()) {
            // The movie plays forward with no repeat, so the close runs a single time.
            movie->SetRewind(false);
            movie->SetRepeat(false);
            movie->SetStoped(false);
        }
        // Cleaning the tweener ends the breath. With moving_ false, Update later restarts the
        // actions after the rest.
        view_->GetTweener().Clean();
    }
    LevelScene& game = Game();
    lastActionTime_ = game.LevelTime();
    moving_ = false;
    // Both names come from the item ids, or are "?" when an id is missing.
    game.LogEvent("spikes " + HazardVictims::NameOf(*this) + " killed " + HazardVictims::NameOf(*object));
}

void SimpleSpikesBodyClip::Restart() {
    lastActionTime_ = -2.0f;
}

// This is null when the view is not animated, and every caller checks for that.
tarvel2d::IAnimatedNode* SimpleSpikesBodyClip::Movie() const {
    return dynamic_cast<tarvel2d::IAnimatedNode*>(view_.get());
}

} // namespace lumbrix
