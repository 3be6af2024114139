#pragma once

#include "engine/scene/effects/CosChanger.h"

#include <memory>

namespace lumbrix {

class Particle;

// One strand of a fur ring: it stands at its place around the circle, pointing outward, sways
// ±15 degrees on its own rhythm, turns with the body's spin and bends away from contacts. A growing
// bend shows at once; a shrinking one relaxes by 0.05 radians per update.
class RotatorGrass {
public:
    RotatorGrass(std::shared_ptr<Particle> particle, bool isBalloon);

    // Radians around the circle; turns the particle to point outward (a − π/2).
    float InitialAngle() const { return initialAngle_; }
    void SetInitialAngle(float angle);
    // Degrees: the strand's upright rotation, InitialAngle in degrees − 90.
    float BaseRotation() const { return baseRotation_; }
    // Radians: the bend its fur asks for.
    float Bend() const { return bend_; }
    void SetBend(float bend) { bend_ = bend; }
    // Radians: the bend applied, following Bend.
    float ShownBend() const { return shownBend_; }
    // Once a frame from the fur, spin in degrees. A balloon's strand turns 3 degrees per update until
    // close, then snaps; a rotator's closes a seventh of the gap, at most 3 degrees.
    void UpdateAngle(float dt, float spin);

    bool IsBalloon() const { return isBalloon_; }
    const std::shared_ptr<Particle>& StrandParticle() const { return particle_; }
    // Degrees, from -15 to 15.
    const tarvel2d::CosChanger& Sway() const { return sway_; }
    tarvel2d::CosChanger& Sway() { return sway_; }

private:
    std::shared_ptr<Particle> particle_;
    bool isBalloon_ = false;
    tarvel2d::CosChanger sway_;
    float initialAngle_ = 0.0f;
    float baseRotation_ = -90.0f;
    float bend_ = 0.0f;
    float shownBend_ = 0.0f;
};

} // namespace lumbrix
