#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include "engine/util/Vector2.h"

namespace lumbrix {

// Soft specks of "newFriend/McParticle_7" drifting down and to the left over the whole level,
// larger ones faster. Fill it with CreateBetweenBounds.
class ValentineFall : public GravityParticleSystem {
public:
    // The level's size in pixels.
    explicit ValentineFall(tarvel2d::Vector2 levelSize);

    // The velocity × scale × 20.
    void InitParticle(GravityParticle& particle) override;
};

} // namespace lumbrix
