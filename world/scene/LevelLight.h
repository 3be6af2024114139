#pragma once

#include "engine/util/Vector2.h"
#include "world/scene/LightColor.h"

namespace lumbrix {

// The level's light: where it shines from, how strong it is and its colours, and the flies'
// opacity that follows it.
class LevelLight {
public:
    virtual ~LevelLight() = default;

    // Physics units.
    virtual tarvel2d::Vector2 LightPoint() const = 0;
    virtual void SetLightPoint(tarvel2d::Vector2 point) = 0;
    virtual float LightPower() const = 0;
    virtual void SetLightPower(float value) = 0;
    // The power changed since the frame began.
    virtual bool LightChanged() const = 0;
    virtual const LightColor& Light() const = 0;
    virtual void SetFlyOpacity(float value) = 0;
};

} // namespace lumbrix
