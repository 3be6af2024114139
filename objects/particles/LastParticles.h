#pragma once

#include "objects/particles/BlackFall.h"

namespace lumbrix {

// The falling specks of "chapter5/Mc5ChapterParticle": the larger a speck, the fainter it is.
class LastParticles : public BlackFall {
public:
    explicit LastParticles(float sizeSpeedFactor = 5.0f);

    // The fall's speed, then opacity (m − scale) / m, never below 0.05, m the largest scale.
    void InitParticle(GravityParticle& particle) override;

protected:
    void InitParams() override;
};

} // namespace lumbrix
