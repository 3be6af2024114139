/*
 * Gives each particle random motion from Settings and moves it each frame. CreateParticle and
 * OnShowParticle both go through InitParticle. UpdateParticleTime adds gravity, moves the particle
 * by its velocity, spins it by a fixed step, and restarts any particle outside the bounds through
 * InitParticle again. The two Create methods fill the system up to a count and then overwrite each
 * new particle's position.
 */
#include "objects/particles/GravityParticleSystem.h"

#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

GravityParticleSystem::GravityParticleSystem(const std::string& spriteName)
    : ParticleSystem(LoadSprite(spriteName)) {}

GravityParticleSystem::GravityParticleSystem(std::shared_ptr<const tarvel2d::IMovieClipData> clip)
    : ParticleSystem(std::move(clip)) {}

GravityParticleSystem::GravityParticleSystem(std::shared_ptr<const tarvel2d::ISpriteData> sprite, int count)
    : ParticleSystem(std::move(sprite), count) {}

void GravityParticleSystem::InitParticle(GravityParticle& particle) {
    // For example, an angle of 90 with speed 10 gives a velocity of about (0, 10).
    float speed = Settings.Speed.Draw();
    float angle = tarvel2d::Maths::Radians(Settings.Angle.Draw());
    particle.Velocity = {speed * static_cast<float>(std::cos(static_cast<double>(angle))),
                         speed * static_cast<float>(std::sin(static_cast<double>(angle)))};
    // Alpha is a whole number of 255ths.
    float alpha = std::trunc(Settings.Alpha.Draw());
    // Alpha values drawn above 255 or below 0 are clamped to full or none.
    particle.SetOpacityFloat(std::clamp(alpha / 255.0f, 0.0f, 1.0f));
    particle.Spin = Settings.Spin.Draw();
    float scale = Settings.Scale.Draw();
    particle.SetScaleVec({scale, scale});
    float x = Settings.PositionX.Draw();
    float y = Settings.PositionY.Draw();
    particle.SetPosition({x, y});
}

void GravityParticleSystem::CreateOnStartPosition(int count) {
    // Counts live particles, so a count at or below the current number adds nothing.
    while (static_cast<int>(LiveParticles().size()) < count) {
        float x = Settings.PositionX.Draw();
        float y = Settings.PositionY.Draw();
        std::shared_ptr<Particle> particle = AddParticleWithFrame(RandomFrame());
        particle->SetPosition({x, y});
    }
}

void GravityParticleSystem::CreateBetweenBounds(int count) {
    const tarvel2d::Vector2 min = Settings.MinBounds, max = Settings.MaxBounds;
    while (static_cast<int>(LiveParticles().size()) < count) {
        // Each NextDouble value spreads across the box. For example, 0.25 with bounds 0 to 800
        // gives x = 200.
        float x = min.X + (max.X - min.X) * static_cast<float>(tarvel2d::Maths::NextDouble());
        float y = min.Y + (max.Y - min.Y) * static_cast<float>(tarvel2d::Maths::NextDouble());
        std::shared_ptr<Particle> particle = AddParticleWithFrame(RandomFrame());
        particle->SetPosition({x, y});
    }
}

void GravityParticleSystem::OnShowParticle(Particle& particle) {
    // Only GravityParticles are reinitialised when shown again; other particles keep their values.
    if (auto* moving = dynamic_cast<GravityParticle*>(&particle))
        InitParticle(*moving);
}

std::shared_ptr<Particle> GravityParticleSystem::CreateParticle() {
    std::shared_ptr<GravityParticle> particle = NewParticle<GravityParticle>();
    InitParticle(*particle);
    return particle;
}

void GravityParticleSystem::UpdateParticleTime(Particle& particle, float dt) {
    auto* moving = dynamic_cast<GravityParticle*>(&particle);
    if (moving == nullptr)
        return;
    // Velocity is updated before it moves the particle, so gravity takes effect in the same frame.
    moving->Velocity += Settings.Gravity * dt;
    tarvel2d::Vector2 position = moving->Position() + moving->Velocity * dt;
    moving->SetPosition(position);
    // Rotation is held in radians while Spin is in degrees, hence the conversion there and back;
    // the spin step does not scale with dt.
    moving->SetRotation(
        tarvel2d::Maths::Radians(tarvel2d::Maths::Degrees(moving->Rotation()) + moving->Spin));
    const tarvel2d::Vector2 min = Settings.MinBounds, max = Settings.MaxBounds;
    // The comparisons are strict, so a particle exactly on a bound stays. A particle that leaves
    // gets fresh values, including its start position, in the same update.
    if (position.X > max.X || position.Y > max.Y || position.X < min.X || position.Y < min.Y)
        InitParticle(*moving);
}

} // namespace lumbrix
