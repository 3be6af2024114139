/*
 * Rising lights across the whole screen. The constructor fixes the ranges, and each light's
 * opacity and speed are then set from its drawn scale.
 */
#include "objects/particles/BlueLights.h"

#include "config/ScreenConstants.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

BlueLights::BlueLights() : GravityParticleSystem("common/McGroundPartBlack") {
    const tarvel2d::Vector2 screen = ScreenConstants::ScreenSize;
    Settings.PositionX = {screen.X / 2.0f, screen.X / 2.0f};
    Settings.PositionY = {0.0f, 0.0f};
    Settings.Speed = {0.5f, 0.0f};
    // 90° ± 15° points upward. The scale range of 1.3 ± 1.0 covers 0.3 to 2.3.
    Settings.Angle = {90.0f, 15.0f};
    Settings.Spin = {0.0f, 0.0f};
    Settings.Scale = {1.3f, 1.0f};
    Settings.MinBounds = {0.0f, 0.0f};
    Settings.MaxBounds = screen;
}

void BlueLights::InitParticle(GravityParticle& particle) {
    GravityParticleSystem::InitParticle(particle);
    float scale = particle.ScaleX();
    // A scale of 1.3 gives trunc(66) / 255, about 0.26 opacity, and a speed of 0.5 × 26 = 13
    // pixels per second.
    particle.SetOpacityFloat(std::clamp(std::trunc(scale * 20.0f + 40.0f) / 255.0f, 0.0f, 1.0f));
    particle.Velocity *= scale * 20.0f;
}

} // namespace lumbrix
