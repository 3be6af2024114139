#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IEatable.h"
#include "world/capabilities/IHeroCarrier.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/ISnotLinked.h"
#include "world/capabilities/ISpikesDestroyable.h"
#include "world/capabilities/ITeleportable.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "world/physics/JointHandle.h"
#include "objects/springs/ILaunchableBalloon.h"
#include "objects/fur/FurBodyClip.h"
#include "objects/balloon/BaloonCarrier.h"
#include "objects/balloon/BaloonDrag.h"
#include "objects/balloon/BaloonLife.h"
#include "objects/balloon/BaloonLift.h"

#include <cstdint>
#include <memory>
#include <string>

class b2Fixture;

namespace tarvel2d {
class Node;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class BaloonTail;
class BaloonTailSprite;
class HeroEye;
class Portal;

// The hero's furry friend. The player drags the end of its tail to the hero; the balloon then takes
// the hero on a joint, inflates and lifts it. A touch on the balloon lets go. Spikes burst it, the
// flower eats it, falling out of the level restarts the level, and every restart brings it back
// through its own portal. Ropes may hang on it like on the hero.
//
// Its parts have one job each: the finger on the tail (BaloonDrag), the pull while carrying
// (BaloonLift), what hangs from it (BaloonCarrier) and how it ends and comes back (BaloonLife); it
// keeps the tail, the look and the order each frame runs them in.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which builds the fur, the tail, the
// eye, the portal and registers with the level (it needs the shared object and virtual calls).
class BaloonBodyClip : public FurBodyClip,
                       public ISnotLinked,
                       public IEatable,
                       public ISpikesDestroyable,
                       public ILaunchableBalloon,
                       public ITeleportable,
                       public IClickable,
                       public IRestartable,
                       public IHeroCarrier,
                       public IVectorPositionProvider {
public:
    // Game object around the tail's end body: touches on the tail's end reach the balloon.
    class TailTouchClip : public LumbrixBodyClip, public IClickable {
    public:
        TailTouchClip(LevelBuilderBase* builder, b2Body* body, std::weak_ptr<BaloonBodyClip> balloon);

        int32_t Priority(tarvel2d::Vector2 point) override;
        float TouchDistance(tarvel2d::Vector2 point) override;
        bool AcceptFreeTouches() override { return true; }
        bool TouchBegan(tarvel2d::Touch& touch) override;
        void TouchEnd(tarvel2d::Touch& touch) override;
        void TouchMove(tarvel2d::Touch& touch) override;
        // No view: nothing follows the body.
        void UpdatePosition() override {}
        std::shared_ptr<BaloonBodyClip> Balloon() const { return balloon_.lock(); }

    private:
        std::weak_ptr<BaloonBodyClip> balloon_;
    };

    // Writes "hasDust" = true into the settings. ArgumentException naming the item when there is no
    // body.
    BaloonBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                   std::shared_ptr<Hashtable> config);
    ~BaloonBodyClip() override;

    // The fur rings, the tail, the eye, legs and portal, registration with the level and the first
    // respawn. Once, after the object is shared.
    void Init() override;
    // A ring of 20 strands, each a random frame of the balloon's fur clip, at the deflated radius.
    std::shared_ptr<FurCircle> CreateFur() override;

    // Physics units and seconds.
    static constexpr float Mass = 0.659745f;
    static constexpr float LinkDistance = 1.0f;
    static constexpr float LinkReach = 5.6666665f;
    static constexpr float DragReach = 5.0f;
    static constexpr float GrabRadius = 1.3333334f;
    static constexpr float GrabCooldownTime = 0.5f;
    static constexpr float SeparationDelay = 1.5f;
    static constexpr float TopRange = 2.3333333f;
    static constexpr float RightEdgeRange = 3.3333333f;
    static constexpr float MinLift = 7.3333335f;
    static constexpr float FallLimit = -1.6666666f;
    // Pixels.
    static constexpr float FurRadius = 13.0f;
    static constexpr float InflatedFurRadius = 26.0f;
    static constexpr int32_t SwellTicks = 40;

    // The upward acceleration while carrying the hero, with n ropes on the balloon and the hero
    // together, at height y under a level top at top (units per second squared).
    static float LiftAcceleration(int32_t ropes, float y, float top, bool boosted) {
        return BaloonLift::Acceleration(ropes, y, top, boosted);
    }

    // Game object.
    void Update(float dt) override;
    tarvel2d::Vector2 PositionVec() const override;
    float TouchDistance(tarvel2d::Vector2 point) const override;

    // Whether spikes, the flower, springs and teleports may act on it.
    bool CanDie() override;
    // The hero completed the level: the hero goes free and no later death restarts the level.
    void MarkLevelCompleted() override;
    // Lets go of the hero it carries; nothing when it carries none.
    void ReleaseHero() override;
    // Takes the hero on the tail's end.
    void LinkToHero();
    // The tail's end springs back toward the balloon, unless a finger holds it.
    void SpringTail();

    // ISnotLinked (the removal event is ReleaseEvent) and ILaunchableBalloon.
    int32_t RopeCount() const override { return carrier_.RopeCount(); }
    void SetRopeCount(int32_t count) override { carrier_.SetRopeCount(count); }
    tarvel2d::EventSender<>& RemovalEvent() override { return releaseEvent_; }
    bool SnotEnabled() const override { return carrier_.SnotEnabled(); }
    bool Linked() const override { return carrier_.Linked(); }
    tarvel2d::EventSender<>& ReleaseEvent() override { return releaseEvent_; }

    // IEatable, ISpikesDestroyable, IRestartable.
    void EatSpeedPauseScaleTime(tarvel2d::Vector2 point, float speed, float pause, float scale,
                                float time) override;
    void Explode() override;
    void Restart() override;

    // ITeleportable.
    void SetSnotEnabled(bool enabled) override { carrier_.SetSnotEnabled(enabled); }
    void Teleport(BodyClip& portal) override;
    void SetScaleTime(float scale, float time) override;
    void AfterTeleport() override;
    void ForceClipPosition() override;

    // IClickable (shared with the tail's end).
    int32_t Priority(tarvel2d::Vector2 point) override;
    float TouchDistance(tarvel2d::Vector2 point) override;
    bool AcceptFreeTouches() override { return true; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override;

    // Back at the start through the portal (also the end of Init).
    void Respawn();

    // Sent when the balloon takes the hero.
    tarvel2d::EventSender<>& LinkedEvent() { return carrier_.LinkedEvent(); }

    // Parts.
    const std::shared_ptr<BaloonTail>& Tail() const { return tail_; }
    const std::shared_ptr<BaloonTailSprite>& TailSprite() const { return tailSprite_; }
    const std::shared_ptr<TailTouchClip>& TailTouch() const { return tailTouch_; }
    const std::shared_ptr<HeroEye>& Eye() const { return eye_; }
    const std::shared_ptr<Portal>& SpawnPortal() const { return spawnPortal_; }
    const std::shared_ptr<tarvel2d::Node>& Legs() const { return legs_; }
    // The second ring, shown while inflated.
    const std::shared_ptr<FurCircle>& OuterFur() const { return outerFur_; }
    const JointHandle& HeroJoint() const { return carrier_.HeroJoint(); }
    b2Fixture* SolidFixture() const { return carrier_.SolidFixture(); }
    tarvel2d::Touch* DragTouch() const { return drag_.Touch(); }

    // State.
    float BaseScale() const { return baseScale_; }
    float EatSpeed() const { return life_.EatSpeed(); }
    tarvel2d::Vector2 EatTarget() const { return life_.EatTarget(); }
    float GrabCooldown() const { return drag_.Cooldown(); }
    float Lift() const { return lift_.Value(); }
    float SeparationTime() const { return carrier_.SeparationTime(); }
    // Pixels.
    float CurrentFurRadius() const { return furRadius_; }
    int32_t ExplosionTicks() const { return life_.ExplosionTicks(); }
    bool Eaten() const { return life_.Eaten(); }
    bool Exploding() const { return life_.Exploding(); }
    bool RestartRequested() const { return life_.RestartRequested(); }
    bool LevelCompleted() const { return life_.LevelCompleted(); }
    bool Restarting() const { return life_.Restarting(); }
    tarvel2d::Vector2 StartPosition() const { return startPosition_; }

private:
    void UpdateEye();
    void UpdateInflation();
    void UpdateFurOpacity();
    tarvel2d::Node& View() const { return *Clip(); }

    tarvel2d::EventSender<> releaseEvent_;
    // The parts, each given the siblings it calls; declared before their users.
    BaloonDrag drag_{*this};
    BaloonLift lift_{*this};
    BaloonCarrier carrier_{*this, drag_, lift_};
    BaloonLife life_{*this, drag_, carrier_};
    std::shared_ptr<BaloonTail> tail_;
    std::shared_ptr<BaloonTailSprite> tailSprite_;
    std::shared_ptr<TailTouchClip> tailTouch_;
    std::shared_ptr<HeroEye> eye_;
    std::shared_ptr<Portal> spawnPortal_;
    std::shared_ptr<tarvel2d::Node> legs_;
    std::shared_ptr<FurCircle> outerFur_;
    float baseScale_ = 1.0f;
    float furRadius_ = FurRadius;
    tarvel2d::Vector2 startPosition_;
};

} // namespace lumbrix
