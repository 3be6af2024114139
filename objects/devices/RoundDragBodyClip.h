#pragma once

#include "objects/devices/DragableBodyClip.h"

namespace lumbrix {

// A round knob dragged anywhere within a circle around where it started.
class RoundDragBodyClip : public DragableBodyClip {
public:
    using DragableBodyClip::DragableBodyClip;

    // Pixels: the knob's grip point relative to the body origin.
    static constexpr tarvel2d::Vector2 TouchCentreOffset{42.0f, 42.0f};

    tarvel2d::Vector2 PositionVec() const override;
    void CreateBoundsClip(float scaleX) override;
    tarvel2d::Vector2 TargetFor(tarvel2d::Vector2 offset) const override;
    std::string ViewName() const override;

    const std::shared_ptr<tarvel2d::Node>& FrameClip() const { return boundsClip_; }
    // Physics units.
    float Radius() const { return radius_; }

protected:
    tarvel2d::Vector2 GripPoint() const override { return PositionVec(); }

private:
    float radius_ = 0.0f;
};

} // namespace lumbrix
