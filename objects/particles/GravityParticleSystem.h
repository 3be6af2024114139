#pragma once

#include "objects/particles/GravityParticle.h"
#include "objects/particles/ParticleSystem.h"

#include "engine/util/RandomRange.h"
#include "engine/util/Vector2.h"

#include <limits>
#include <string>

namespace lumbrix {

// How a gravity system starts and moves its particles. Angles and spins are in degrees, alpha on
// the 0..255 scale, everything else in pixels and seconds.
struct GravityParticleSettings {
    tarvel2d::Vector2 Gravity;
    tarvel2d::RandomRange Speed;
    // Counter-clockwise from the positive x axis, y pointing up.
    tarvel2d::RandomRange Angle;
    tarvel2d::RandomRange PositionX;
    tarvel2d::RandomRange PositionY;
    // Per update, not per second.
    tarvel2d::RandomRange Spin;
    tarvel2d::RandomRange Scale{1.0f, 0.0f};
    tarvel2d::RandomRange Alpha{255.0f, 0.0f};
    // A particle that leaves the box starts again from fresh random values.
    tarvel2d::Vector2 MinBounds{-std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
    tarvel2d::Vector2 MaxBounds{std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::infinity()};
};

// An emitter of GravityParticles, each given random speed, direction, alpha, spin, scale and
// position from the settings when it is made and whenever it is shown again or leaves the bounds.
class GravityParticleSystem : public ParticleSystem {
public:
    // One frame: the sprite the game loads by name.
    explicit GravityParticleSystem(const std::string& spriteName);
    explicit GravityParticleSystem(std::shared_ptr<const tarvel2d::IMovieClipData> clip);
    GravityParticleSystem(std::shared_ptr<const tarvel2d::ISpriteData> sprite, int count);

    // Fresh random values, drawn in this order: speed, angle, alpha, spin, scale, x, y. The
    // rotation is left as it is.
    virtual void InitParticle(GravityParticle& particle);
    // Fills the system up to count live particles, each placed by the position ranges.
    void CreateOnStartPosition(int count);
    // Fills the system up to count live particles, placed uniformly inside the bounds (set finite
    // bounds first).
    void CreateBetweenBounds(int count);

    GravityParticleSettings Settings;

protected:
    void OnShowParticle(Particle& particle) override;
    // A GravityParticle over the system's image, initialised; it keeps the default blend mode.
    std::shared_ptr<Particle> CreateParticle() override;
    // Gravity, then the move, then the spin; a particle outside the bounds starts again.
    void UpdateParticleTime(Particle& particle, float dt) override;
};

} // namespace lumbrix
