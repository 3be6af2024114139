#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/EventSender.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/ISnotHolder.h"

#include <memory>
#include <string>

class b2Fixture;

namespace tarvel2d {
class Node;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

// A platform the player drags along a rail. The body is kinematic: each frame it is moved half of
// the way it may go at once and given the velocity that carries the other half, so what rides on
// it is pushed along. Ropes may hang from it.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which replaces the view and makes
// the rail (a virtual call).
class DragableBodyClip : public LumbrixBodyClip, public IClickable, public IRestartable, public ISnotHolder {
public:
    // Reads the required "scaleX" and "rotation" (degrees).
    DragableBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                     std::shared_ptr<Hashtable> config);

    // The style's view, the rail, the kinematic body and the handle. Once, after the object is shared.
    virtual void Init();

    // Physics units: a grab is taken within this (70 pixels) of the grip point.
    static constexpr float GrabRadius = 2.3333333f;
    // Physics units: the level bounds are inset by this (20 pixels).
    static constexpr float BoundsInset = 0.6666667f;
    // Units per second.
    static constexpr float DragSpeed = 60.0f;
    static constexpr float ReturnSpeed = 26.666666f;
    static constexpr float IdleAlpha = 150.0f;
    static constexpr float DraggedAlpha = 255.0f;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2) override { return 1; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return true; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch&) override {}
    // IRestartable: glides back to the start.
    void Restart() override;
    // ISnotHolder: 60 pixels below the body origin in the item's own frame.
    tarvel2d::Vector2 SnotPosition() const override;

    void Update(float dt) override;
    void FirstUpdate() override;
    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }
    void UpdatePosition() override;
    void UpdateRotation() override;

    virtual void CreateBoundsClip(float scaleX);
    // Where the target follows the touch: along the rail.
    virtual tarvel2d::Vector2 TargetFor(tarvel2d::Vector2 offset) const;
    // The style's catalog view; empty keeps the level's own view.
    virtual std::string ViewName() const;

    void SetAlpha(float alpha);
    void MoveToTarget(float dt);
    void UpdateTouchPosition();

    tarvel2d::EventSender<>& DragStartedEvent() { return dragStartedEvent_; }
    const std::shared_ptr<tarvel2d::Node>& BoundsClip() const { return boundsClip_; }
    tarvel2d::Touch* CurrentTouch() const { return touch_; }
    b2Fixture* HandleShape() const { return handleShape_; }
    float Alpha() const { return alpha_; }
    float MinOffset() const { return minOffset_; }
    float MaxOffset() const { return maxOffset_; }
    bool Dragging() const { return dragging_; }
    bool Returning() const { return returning_; }
    tarvel2d::Vector2 Axis() const { return axis_; }
    tarvel2d::Vector2 GrabOffset() const { return grabOffset_; }
    tarvel2d::Vector2 GrabPoint() const { return grabPoint_; }
    tarvel2d::Vector2 StartPosition() const { return startPosition_; }
    tarvel2d::Vector2 Target() const { return target_; }
    void SetTarget(tarvel2d::Vector2 target) { target_ = target; }
    tarvel2d::RectangleFloat Bounds() const { return bounds_; }

protected:
    // The touch in physics units.
    tarvel2d::Vector2 TouchPoint(const tarvel2d::Touch& touch) const;
    // The point a grab is measured from.
    virtual tarvel2d::Vector2 GripPoint() const;
    void Report(const std::string& line) const;

    std::shared_ptr<tarvel2d::Node> view_;
    std::shared_ptr<tarvel2d::Node> boundsClip_;
    float scaleX_ = 1.0f;

private:
    tarvel2d::EventSender<> dragStartedEvent_;
    tarvel2d::Touch* touch_ = nullptr;
    b2Fixture* handleShape_ = nullptr;
    float alpha_ = 0.0f;
    float minOffset_ = 0.0f;
    float maxOffset_ = 0.0f;
    float rotationDegrees_ = 0.0f;
    bool dragging_ = false;
    bool returning_ = false;
    tarvel2d::Vector2 axis_{1.0f, 0.0f};
    tarvel2d::Vector2 grabOffset_;
    tarvel2d::Vector2 grabPoint_;
    tarvel2d::Vector2 startPosition_;
    tarvel2d::Vector2 target_;
    tarvel2d::RectangleFloat bounds_;
};

} // namespace lumbrix
