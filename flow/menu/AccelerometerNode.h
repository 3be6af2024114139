#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// A parallax offset that follows the device's tilt. The desktop has no tilt, so the offset
// settles at (0, OffsetRange.y).
class AccelerometerNode : public tarvel2d::Node {
public:
    tarvel2d::Vector2 Offset() const { return offset_; }
    tarvel2d::Vector2 OffsetRange() const { return offsetRange_; }
    void SetOffsetRange(tarvel2d::Vector2 v) { offsetRange_ = v; }
    bool OffsetInitialised() const { return offsetInitialised_; }
    // Cleared, the next update jumps to the target.
    void SetOffsetInitialised(bool v) { offsetInitialised_ = v; }

    void Update(float dt) override;

protected:
    // The tilt reading; (0, 0) on this platform.
    virtual tarvel2d::Vector2 Tilt() const { return {}; }

private:
    tarvel2d::Vector2 offset_;
    tarvel2d::Vector2 offsetRange_;
    bool offsetInitialised_ = false;
};

} // namespace lumbrix
