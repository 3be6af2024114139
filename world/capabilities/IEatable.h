#pragma once

#include "engine/util/IBodyClip.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// What the carnivorous flower swallows.
class IEatable : public virtual tarvel2d::IBodyClip {
public:
    // Gives up control, travels to the point (physics units) at the speed, stays for the pause and
    // shrinks to the scale over the time.
    virtual void EatSpeedPauseScaleTime(tarvel2d::Vector2 point, float speed, float pause, float scale,
                                        float time) = 0;
};

} // namespace lumbrix
