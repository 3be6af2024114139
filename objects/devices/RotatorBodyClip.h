#pragma once

#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/ISnotHolder.h"
#include "objects/fur/FurBodyClip.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Node;
class Sprite;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

// A furry wheel the player turns by grabbing it in its ring. The body is kinematic and turns toward
// TargetAngle; released, the target snaps to a multiple of AngleStep. A small handle circles the
// wheel, and its circle and handle breathe while it is not held. Ropes may hang from its centre.
//
// Two-phase, as its fur base: Init() after the object is shared.
class RotatorBodyClip : public FurBodyClip, public IClickable, public IRestartable, public ISnotHolder {
public:
    RotatorBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                    std::shared_ptr<Hashtable> config);

    static FurSettings RotatorFur();

    // Seconds of one fade of the breathing.
    static constexpr float FadeTime = 2.5f;
    // Physics units, divided by the view's scale: where a touch turns the wheel.
    static constexpr float TouchMaxRadius = 3.0f;
    static constexpr float TouchMinRadius = 1.0f / 3.0f;
    // Radians: the marks a released wheel snaps to (22.5 degrees).
    static constexpr float AngleStep = 0.39269909f;
    // Pixels from the centre to the handle.
    static constexpr float HandleDistance = 48.0f;
    // Radians: closer than this the body is put on the target.
    static constexpr float SnapTolerance = 0.00628319f;

    // The fur, the kinematic body, the circle and handle sprites and their breathing.
    void Init() override;
    void Update(float dt) override;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2) override { return -1; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // IRestartable: back to the nearest whole turn.
    void Restart() override;
    // ISnotHolder: the body position.
    tarvel2d::Vector2 SnotPosition() const override;

    // The target brought within half a turn of the body from the touch; called by TouchMove.
    void RefreshAngle();
    // Where a release at angle leaves the target, turning in the direction of lastDelta.
    static float SnapAngle(float angle, float lastDelta);
    // The nearest multiple of 2π; a remainder of exactly π goes up.
    static float WholeTurn(float angle);

    const std::shared_ptr<tarvel2d::Sprite>& Circle() const { return circle_; }
    const std::shared_ptr<tarvel2d::Sprite>& Point() const { return point_; }
    tarvel2d::Touch* CurrentTouch() const { return touch_; }
    bool Touched() const { return touched_; }
    float TargetAngle() const { return targetAngle_; }
    void SetTargetAngle(float angle) { targetAngle_ = angle; }
    float GrabAngle() const { return grabAngle_; }
    float LastDelta() const { return lastDelta_; }
    float PointAngle() const { return pointAngle_; }
    float PointSpeed() const { return pointSpeed_; }
    float IdleSpeed() const { return idleSpeed_; }
    float LastStep() const { return lastStep_; }

private:
    // The touch in physics units.
    tarvel2d::Vector2 TouchPoint(const tarvel2d::Touch& touch) const;
    void StartFades();
    void StopActions();
    void UpdateHandle();
    void TurnBody();

    std::shared_ptr<tarvel2d::Sprite> circle_;
    std::shared_ptr<tarvel2d::Sprite> point_;
    tarvel2d::Touch* touch_ = nullptr;
    bool touched_ = false;
    float targetAngle_ = 0.0f;
    float grabAngle_ = 0.0f;
    float lastDelta_ = 0.0f;
    float pointAngle_ = 0.0f;
    float pointSpeed_ = 0.0f;
    float idleSpeed_ = 0.0f;
    float lastStep_ = 0.0f;
};

} // namespace lumbrix
