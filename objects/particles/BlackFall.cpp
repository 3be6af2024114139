/*
 * Sets up the falling specks. The ranges are applied in Init through the overridable InitParams,
 * and each new or restarted speck then has its velocity boosted according to its size.
 */
#include "objects/particles/BlackFall.h"

#include "config/ScreenConstants.h"

namespace lumbrix {

BlackFall::BlackFall(float sizeSpeedFactor)
    : GravityParticleSystem(LoadClip("common/McFallParticle")), SizeSpeedFactor(sizeSpeedFactor) {}

BlackFall::BlackFall(std::shared_ptr<const tarvel2d::ISpriteData> sprite, float sizeSpeedFactor)
    : GravityParticleSystem(std::move(sprite), 0), SizeSpeedFactor(sizeSpeedFactor) {}

void BlackFall::Init() {
    GravityParticleSystem::Init();
    InitParams();
}

void BlackFall::InitParams() {
    const tarvel2d::Vector2 screen = ScreenConstants::ScreenSize;
    // With the variance at half the width, x spans the whole screen; y starts 20 pixels above the
    // top, since y points up.
    Settings.PositionX = {screen.X / 2.0f, screen.X / 2.0f};
    Settings.PositionY = {screen.Y + 20.0f, 0.0f};
    Settings.Speed = {5.0f, 0.0f};
    // −70° ± 15° points down and to the right, because angles run counter-clockwise with y up.
    Settings.Angle = {-70.0f, 15.0f};
    Settings.Spin = {0.0f, 10.0f};
    Settings.Scale = {1.0f, 0.6f};
    Settings.MinBounds = {-20.0f, -20.0f};
    Settings.MaxBounds = {screen.X + 20.0f, screen.Y + 20.0f};
}

void BlackFall::InitParticle(GravityParticle& particle) {
    GravityParticleSystem::InitParticle(particle);
    float smallest = Settings.Scale.Centre - Settings.Scale.Variance;
    // With the default scale of 1 ± 0.6 the smallest is 0.4, so with factor 4 a speck of scale 1.2
    // moves 1 + 0.8 × 4 = 4.2 times faster.
    particle.Velocity *= 1.0f + (particle.ScaleX() - smallest) * SizeSpeedFactor;
}

} // namespace lumbrix
