#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include <memory>

namespace lumbrix {

// Specks falling slowly across the screen and turning; larger specks fall faster. Fill it with
// CreateBetweenBounds; a speck that leaves the screen starts again above it.
class BlackFall : public GravityParticleSystem {
public:
    // Over every frame of "common/McFallParticle".
    explicit BlackFall(float sizeSpeedFactor = 4.0f);

    // Sets the ranges (InitParams) after the base's set-up.
    void Init() override;
    // The speck's velocity grows with its size: × (1 + (scale − smallest scale) × SizeSpeedFactor).
    void InitParticle(GravityParticle& particle) override;

    float SizeSpeedFactor;

protected:
    BlackFall(std::shared_ptr<const tarvel2d::ISpriteData> sprite, float sizeSpeedFactor);
    // The ranges of the fall; subclasses change some after the parent's.
    virtual void InitParams();
};

} // namespace lumbrix
