#pragma once

#include "world/capabilities/IRestartable.h"
#include "objects/ropes/SnotEye.h"

namespace lumbrix {

class SnotPoint;

// The start of a movable rope: a finger carries it from its rope point to another one; let go, it
// travels back to the point it was last over and the rope is pinned there again.
//
// Resting on a point (rope active, start joint present) -> carried (MovingEye, rope inactive, no
// start joint) when the finger moves 55 pixels from the eye while the rope is free -> returning
// (to CurrentPoint at Speed) when the finger lifts -> resting again on arrival.
class MovableSnotEye : public SnotEye, public IRestartable {
public:
    MovableSnotEye(LevelBuilderBase* builder, b2Body* body, const std::shared_ptr<SnotBodyClip>& rope,
                   const std::shared_ptr<SnotPoint>& point);

    // 0 while the rope is free, 1 while it is joined.
    int32_t Priority(tarvel2d::Vector2 point) override;
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    void Update(float dt) override;
    void Restart() override;

    // The eye's body at p, the rope's parts shifted with it.
    void MoveTo(tarvel2d::Vector2 p);
    void EndMove();
    void EndSnotDrag();

    bool MovingEye() const { return movingEye_; }
    bool JointRemoved() const { return jointRemoved_; }
    tarvel2d::Touch* MoveTouch() const { return moveTouch_; }
    std::shared_ptr<SnotPoint> CurrentPoint() const { return currentPoint_.lock(); }
    std::shared_ptr<SnotPoint> InitialPoint() const { return initialPoint_.lock(); }
    float Speed() const { return speed_; }
    tarvel2d::Vector2 Target() const { return target_; }

protected:
    void CheckDistance(tarvel2d::Touch& touch, bool handBack) override;

private:
    void DragSnot();
    void RemoveStartJoint();
    tarvel2d::Vector2 EyePosition() const;

    bool movingEye_ = false;
    bool jointRemoved_ = false;
    tarvel2d::Touch* moveTouch_ = nullptr;
    std::weak_ptr<SnotPoint> currentPoint_;
    std::weak_ptr<SnotPoint> initialPoint_;
    float speed_ = 0.0f;
    tarvel2d::Vector2 target_;
};

} // namespace lumbrix
