#pragma once

#include "engine/util/Vector2.h"
#include "objects/springs/RotatableSpringBase.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Node;
class Sprite;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class LevelScene;
class Trajectory;

// A spring the player aims. A ring around it is turned with a finger; the spring follows in steps
// of 22.5 degrees (turning a fifth of a large gap, a tenth of a small one, per update), and while
// it holds a creature a dotted preview shows where the creature will fly. A knob circles the ring,
// following the finger while it is turned. On restart the spring turns back upright the short way.
//
// Two-phase like every spring: Init() after the object is shared.
class RotatableSpringBodyClip : public RotatableSpringBase {
public:
    // Reads the required "Width" (the preview's power is Width / 32).
    RotatableSpringBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                            std::shared_ptr<Hashtable> config);

    void Init() override;

    // Physics units: the ring's radius (80 pixels) and half its band (40 pixels).
    static constexpr float OuterRadius = 2.6666667f;
    static constexpr float InnerRadius = 1.3333334f;
    // Radians.
    static constexpr float AngleStep = 0.3926991f;
    static constexpr float HalfAngleStep = 0.19634955f;
    // Pixels from the spring's centre to the preview's start.
    static constexpr float PreviewDistance = 80.0f;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2 point) override;
    float TouchDistance(tarvel2d::Vector2 point) override;
    // The spring's tap, else a touch on the ring starts turning it; taken in every case.
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // IRestartable: the catch pause, and the spring turns back upright.
    void Restart() override;

    void Update(float dt) override;
    tarvel2d::Vector2 SmokePoint() const override { return {0.0f, 40.0f}; }
    std::string GetClipName() const override;
    void SetSticked(const std::shared_ptr<BodyClip>& creature) override;

    // Moves the knob: circling on its own, or after the finger.
    void UpdateTouchPoint();
    // The point (physics units) lies on the ring's band, and the ring is free.
    bool IsRotatorTouched(tarvel2d::Vector2 point) const;
    // Radians: the turning finger's direction from the spring.
    float GetTouchAngle() const;
    void StopActions();
    void RunActions();
    static void RunFadeInOut(tarvel2d::Node& node, float high, float low);

    // State.
    tarvel2d::Touch* RotateTouch() const { return rotateTouch_; }
    const std::shared_ptr<tarvel2d::Sprite>& Circle() const { return circle_; }
    const std::shared_ptr<tarvel2d::Sprite>& Point() const { return point_; }
    const std::shared_ptr<lumbrix::Trajectory>& Preview() const { return trajectory_; }
    bool PreviewShown() const { return previewShown_; }
    float PointAngle() const { return pointAngle_; }
    float PointSpeed() const { return pointSpeed_; }
    float PointIdleSpeed() const { return pointIdleSpeed_; }
    float TurnDirection() const { return turnDirection_; }
    float StartAngle() const { return startAngle_; }
    float StartTouchAngle() const { return startTouchAngle_; }
    float TargetAngle() const { return targetAngle_; }
    void SetTargetAngle(float radians) { targetAngle_ = radians; }
    float TouchAngle() const { return touchAngle_; }
    float RestOpacity() const { return restOpacity_; }
    float Width() const { return width_; }

private:
    void ShowPreview(bool show);
    // The body position in physics units.
    tarvel2d::Vector2 Centre() const;

    tarvel2d::Touch* rotateTouch_ = nullptr;
    std::shared_ptr<tarvel2d::Sprite> circle_;
    std::shared_ptr<tarvel2d::Sprite> point_;
    std::shared_ptr<lumbrix::Trajectory> trajectory_;
    float pointAngle_ = 0.0f;
    float pointSpeed_ = 0.0f;
    float pointIdleSpeed_ = 0.0f;
    float turnDirection_ = 1.0f;
    float startAngle_ = 0.0f;
    float startTouchAngle_ = 0.0f;
    float targetAngle_ = 0.0f;
    float touchAngle_ = 0.0f;
    float restOpacity_ = 0.5f;
    float width_ = 0.0f;
    bool previewShown_ = false;
};

} // namespace lumbrix
