#pragma once

#include "engine/util/Vector2.h"
#include "world/scene/LightColor.h"
#include "world/scene/LevelLight.h"

#include <cstdint>

namespace lumbrix {

struct LevelParticles;

// The running level's light: it starts from the chapter's colours and a point at the screen's
// corner (under the black style's lamp, below the screen's middle); objects move it and dim it, and
// the flies fade with it.
class LevelLighting : public LevelLight {
public:
    // The particles belong to the level, which outlives this.
    LevelLighting(int32_t chapterIndex, bool isBlack, bool isWhite, const LevelParticles& particles);

    tarvel2d::Vector2 LightPoint() const override { return lightPoint_; }
    void SetLightPoint(tarvel2d::Vector2 point) override { lightPoint_ = point; }
    float LightPower() const override { return lightPower_; }
    void SetLightPower(float value) override;
    bool LightChanged() const override { return lightChanged_; }
    const LightColor& Light() const override { return light_; }
    void SetFlyOpacity(float value) override;

    // A new frame: the power has not changed yet.
    void BeginFrame() { lightChanged_ = false; }
    float FlyOpacity() const { return flyOpacity_; }
    const LightColor& BaseLight() const { return baseLight_; }

private:
    const LevelParticles& particles_;
    LightColor baseLight_;
    LightColor light_;
    tarvel2d::Vector2 lightPoint_;
    float flyOpacity_ = 255.0f;
    float lightPower_ = 1.0f;
    bool lightChanged_ = false;
};

} // namespace lumbrix
