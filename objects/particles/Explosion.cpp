/*
 * A burst whose puffs take speed and scale from the settings and are turned to fly away from the
 * origin. Each update they then fade by FadeSpeed and grow by GrowSpeed until they turn invisible.
 */
#include "objects/particles/Explosion.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

Explosion::Explosion(const std::string& spriteName) : GravityParticleSystem(spriteName) {
    // ±3600 degrees covers every direction, but InitParticle overwrites the direction unless the
    // puff starts at the origin.
    Settings.Alpha = {220.0f, 35.0f};
    Settings.Speed = {140.0f, 20.0f};
    Settings.Scale = {2.0f, 1.0f};
    Settings.Angle = {0.0f, 3600.0f};
}

void Explosion::InitParticle(GravityParticle& particle) {
    GravityParticleSystem::InitParticle(particle);
    tarvel2d::Vector2 position = particle.Position();
    // At the origin there is no direction away from it, so the drawn angle is kept.
    if (position == tarvel2d::Vector2{0.0f, 0.0f})
        return;
    float speed = particle.Velocity.Length();
    // Only the drawn speed is kept. For example, a puff at (3, 4) with speed 140 gets velocity
    // (84, 112).
    double away = std::atan2(static_cast<double>(position.Y), static_cast<double>(position.X));
    particle.Velocity = {speed * static_cast<float>(std::cos(away)),
                         speed * static_cast<float>(std::sin(away))};
}

void Explosion::UpdateParticleTime(Particle& particle, float dt) {
    // Hidden puffs are skipped, so a pooled puff neither moves nor fades.
    if (!particle.Visible())
        return;
    GravityParticleSystem::UpdateParticleTime(particle, dt);
    // Alpha in whole 255ths, so the fade per update is a whole number too.
    int alpha = static_cast<int>(particle.OpacityFloat() * 255.0f) - static_cast<int>(FadeSpeed * dt);
    particle.SetOpacityFloat(std::clamp(static_cast<float>(alpha) / 255.0f, 0.0f, 1.0f));
    float scale = particle.ScaleX() + GrowSpeed * dt;
    particle.SetScaleVec({scale, scale});
    // A puff is hidden when its alpha reaches zero, or when a negative GrowSpeed takes its scale
    // below zero.
    if (static_cast<int>(particle.OpacityFloat() * 255.0f) <= 0 || scale < 0.0f)
        particle.SetVisible(false);
}

} // namespace lumbrix
