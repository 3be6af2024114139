#pragma once

#include "engine/input/TouchPoint.h"
#include "engine/util/IUpdatable.h"

#include <vector>

namespace tarvel2d {

// Polls the touch points of the frame; the game base updates it while the window is active.
class TouchController : public IUpdatable {
public:
    TouchController() { points_.reserve(16); }

    // The elapsed time is not used.
    void Update(float seconds) override;
    const std::vector<TouchPoint>& Points() const { return points_; }

private:
    std::vector<TouchPoint> points_;
};

} // namespace tarvel2d
