#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "objects/devices/Bouncer.h"

#include <memory>
#include <string>

class b2Fixture;

namespace tarvel2d {
class Node;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class MonsterEye;
class SuckerEndBodyClip;
class SuckerNeckSprite;

// "(x.xx, y.yy)", without "-0.00": how the level's event log shows a sucker's vectors.
std::string SuckerPairText(tarvel2d::Vector2 v);

// A creature fixed at its base whose sticky end the player drags anywhere within its reach. Lifted
// far enough from the base, the end sticks there: a static end body is made and the neck becomes a
// solid bar on the sucker's own body. Lifted near the base, a stuck end is pulled back in. While a
// finger is down a half-transparent ghost shows where the end will go.
//
// Bodies change only outside the physics step: touches, restarts, the scheduler and the build all
// run between steps; a change asked for during a step waits for its end.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which makes the base body and the
// views.
class SuckerBodyClip : public LumbrixBodyClip,
                       public IClickable,
                       public IRestartable,
                       public IVectorPositionProvider {
public:
    // Writes "noShadow" = "true" into the settings and reads the required "Width" (pixels). An
    // InvalidDataException without a body or without "Width".
    SuckerBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                   std::shared_ptr<Hashtable> config);
    ~SuckerBodyClip() override;

    // The base body replaces the item's, then the views. Once, after the object is shared.
    void Init();

    // Screen pixels kept between a dragged end and the level's edges.
    static constexpr tarvel2d::Vector2 ScreenMargin{30.0f, 30.0f};
    // Physics units: touches are taken this close (60 pixels) to the base or a stuck end.
    static constexpr float GrabRadius = 2.0f;
    // Physics units: a release this close (45 pixels) to the base retracts.
    static constexpr float RetractRadius = 1.5f;
    // Physics units: a hero hitting the bar farther than this (35 pixels) from the base makes it react.
    static constexpr float BounceRadius = 1.1666666f;
    // Seconds between a re-stick's release and its new end.
    static constexpr float RestickDelay = 0.2f;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2) override { return 0; }
    float TouchDistance(tarvel2d::Vector2 point) override;
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch&) override {}
    void TouchEnd(tarvel2d::Touch&) override { FinishDrag(); }
    // IRestartable: a stuck end retracts unless a drag is under way. A pending re-stick still
    // happens.
    void Restart() override;
    // IVectorPositionProvider: the base, where the eye sits.
    tarvel2d::Vector2 PositionVec() const override { return LumbrixBodyClip::PositionVec(); }

    void Update(float dt) override;
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;

    // "already dragging" (an InvalidOperationException) while a drag is under way; nothing while
    // a re-stick is pending.
    void StartDrag(tarvel2d::Touch& touch);
    void FinishDrag();
    // The end body and the bar at StickPoint, an existing pair removed first.
    void CreateBodies();
    void DestroyBodies();
    // t in physics units.
    void RefreshGhostPosition(float dt, tarvel2d::Vector2 target);
    // Physics units: the dragging touch kept inside the screen margin and the reach.
    tarvel2d::Vector2 TargetPosition() const;
    void PlayBounceSound();
    void PlayJoinSound();
    // The eye looks where it likes again.
    void RefreshPositionProvider();

    // Events.
    tarvel2d::EventSender<>& Stuck() { return stuck_; }
    tarvel2d::EventSender<>& Unstuck() { return unstuck_; }

    // State.
    bool IsStuck() const { return isStuck_; }
    bool Busy() const { return busy_; }
    bool Dragging() const { return dragTouch_ != nullptr; }
    tarvel2d::Touch* DragTouch() const { return dragTouch_; }
    // Physics units.
    float Reach() const { return reach_; }
    float NeckAngle() const { return neckAngle_; }
    tarvel2d::Vector2 StickPoint() const { return stickPoint_; }
    // Pixels.
    tarvel2d::Vector2 RestOffset() const { return restOffset_; }
    tarvel2d::Vector2 EndTarget() const { return endTarget_; }
    const std::shared_ptr<SuckerEndBodyClip>& EndClip() const { return endClip_; }
    b2Body* EndBody() const { return endBody_; }
    b2Fixture* NeckFixture() const { return neckFixture_; }
    const lumbrix::Bouncer& EndBouncer() const { return bouncer_; }
    const std::shared_ptr<MonsterEye>& Eye() const { return eye_; }
    const std::shared_ptr<SuckerNeckSprite>& Neck() const { return neck_; }
    const std::shared_ptr<SuckerNeckSprite>& ShadowNeck() const { return shadowNeck_; }
    const std::shared_ptr<tarvel2d::Node>& ShadowContainer() const { return shadowContainer_; }
    const std::shared_ptr<tarvel2d::Node>& ShadowBody() const { return shadowBody_; }
    const std::shared_ptr<tarvel2d::Node>& Frame() const { return frame_; }
    const std::shared_ptr<tarvel2d::Node>& End() const { return end_; }
    const std::shared_ptr<tarvel2d::Node>& EndHighlight() const { return endHighlight_; }
    // The item's id, else "?".
    std::string Name() const { return Name(*this); }
    static std::string Name(const BodyClip& object);

protected:
    enum class Kind { Plain, Spring };
    SuckerBodyClip(Kind kind, LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                   std::shared_ptr<Hashtable> config);

    bool IsSpring() const { return kind_ == Kind::Spring; }
    void SetStickPoint(tarvel2d::Vector2 point) { stickPoint_ = point; }
    // A line for the level's event log, after "sucker <id> ".
    void Report(const std::string& line) const;
    // The sucker's own reaction to a hero hitting its bar (the neck, the sound).
    void ReactToHero(b2Body* other, b2Contact* contact);
    // The spring sucker marks itself touched when a drag starts on it.
    virtual void OnDragTaken() {}
    // Drops a pending re-stick.
    void CancelRestick();
    // The end and the bar are made, NeckAngle set; the Stuck event is next.
    virtual void OnBodiesCreated() {}

private:
    friend class SuckerEndBodyClip;

    // Physics units, the touch in the level.
    tarvel2d::Vector2 TouchPoint(const tarvel2d::Touch& touch) const;
    tarvel2d::Vector2 Base() const { return base_; }
    // Runs the body change now, or after the step when the world is stepping.
    void OutsideStep(void (SuckerBodyClip::*change)());
    void CreateBodiesNow();
    void DestroyBodiesNow();

    Kind kind_;
    tarvel2d::EventSender<> stuck_;
    tarvel2d::EventSender<> unstuck_;
    lumbrix::Bouncer bouncer_{4.0f, 7.0f, 3.0f};
    tarvel2d::Vector2 base_;
    std::shared_ptr<tarvel2d::Node> shadowContainer_;
    std::shared_ptr<SuckerNeckSprite> shadowNeck_;
    std::shared_ptr<tarvel2d::Node> shadowBody_;
    std::shared_ptr<tarvel2d::Node> frame_;
    std::shared_ptr<SuckerNeckSprite> neck_;
    std::shared_ptr<tarvel2d::Node> end_;
    std::shared_ptr<tarvel2d::Node> endHighlight_;
    std::shared_ptr<MonsterEye> eye_;
    // The level owns the end's object through its sucker.
    std::shared_ptr<SuckerEndBodyClip> endClip_;
    b2Body* endBody_ = nullptr;
    b2Fixture* neckFixture_ = nullptr;
    tarvel2d::Touch* dragTouch_ = nullptr;
    tarvel2d::Action restick_;
    tarvel2d::Action providerRefresh_;
    tarvel2d::Action joinSound_;
    float neckAngle_ = 0.0f;
    float reach_ = 0.0f;
    float width_ = 0.0f;
    bool busy_ = false;
    bool isStuck_ = false;
    tarvel2d::Vector2 endTarget_;
    tarvel2d::Vector2 stickPoint_;
    tarvel2d::Vector2 restOffset_;
};

} // namespace lumbrix
