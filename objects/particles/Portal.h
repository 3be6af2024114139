#pragma once

#include "objects/particles/ParticleSystem.h"
#include "objects/particles/Satellite.h"

#include "engine/util/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class LevelScene;

// A ring of five additive sparks, each steered round the centre by its satellite. The ring grows or
// shrinks toward TargetScale by at most ScaleSpeed per 1/30 s and is visible while its scale is
// above 0. A new portal grows from 1 to 2. Make it with ParticleSystem::Make.
class Portal : public ParticleSystem {
public:
    static constexpr int SatelliteCount = 5;

    // game may be none: the satellites are then nobody's updatables and keep their random speeds
    // only in chapter index 5.
    Portal(LevelScene* game, tarvel2d::Vector2 centre, const std::string& spriteName);

    // The five sparks and their satellites, 72 degrees apart.
    void Init() override;
    void Update(float dt) override;

    const std::vector<std::shared_ptr<Satellite>>& Satellites() const { return satellites_; }
    float TargetScale() const { return targetScale_; }
    // A new target other than the current scale shows a hidden portal at once.
    void SetTargetScale(float value);
    float CurrentScale() const { return currentScale_; }
    void SetCurrentScale(float value) { currentScale_ = value; }
    // The largest change of CurrentScale per 1/30 s.
    float ScaleSpeed() const { return scaleSpeed_; }
    void SetScaleSpeed(float value) { scaleSpeed_ = value; }
    // The speed of all five satellites; IndexOutOfRangeException before there are five.
    void SetSpeedValue(float value);

protected:
    // Every spark shows the portal's current scale.
    void UpdateParticleTime(Particle& particle, float dt) override;

private:
    LevelScene* game_;
    tarvel2d::Vector2 centre_;
    std::vector<std::shared_ptr<Satellite>> satellites_;
    float targetScale_ = 0.0f;
    float currentScale_ = 0.0f;
    float scaleSpeed_ = 0.05f;
};

} // namespace lumbrix
