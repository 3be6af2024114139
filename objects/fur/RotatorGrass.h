#pragma once

#include <memory>

namespace lumbrix {

class Particle;

// One strand of a fur ring: it stands at its place around the circle, pointing outward. The strands
// stand still for now; the sway, the turn with the body's spin and the bend away from contacts go
// into UpdateAngle and Bend.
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
    // Once a frame from the fur, spin in degrees.
    void UpdateAngle(float dt, float spin);

    bool IsBalloon() const { return isBalloon_; }
    const std::shared_ptr<Particle>& StrandParticle() const { return particle_; }

private:
    std::shared_ptr<Particle> particle_;
    bool isBalloon_ = false;
    float initialAngle_ = 0.0f;
    float baseRotation_ = -90.0f;
    float bend_ = 0.0f;
};

} // namespace lumbrix
