/*
 * Sets a gravity system's emission and bounds from the level's size. It also makes each particle's
 * velocity grow with its horizontal scale.
 */
#include "objects/particles/ValentineFall.h"

namespace lumbrix {

ValentineFall::ValentineFall(tarvel2d::Vector2 levelSize) : GravityParticleSystem("newFriend/McParticle_7") {
    const float w = levelSize.X, h = levelSize.Y;
    Settings.PositionX = {w / 2.0f, w / 2.0f};
    Settings.PositionY = {h, 0.0f};
    // A negative speed turns the direction round: down and to the left.
    Settings.Speed = {-1.0f, 0.0f};
    Settings.Angle = {70.0f, 15.0f};
    // 0.1 radian.
    Settings.Spin = {0.0f, 5.729578f};
    Settings.Scale = {0.5f, 0.2f};
    Settings.Alpha = {127.5f, 51.0f};
    Settings.MinBounds = {0.0f, -20.0f};
    // The bounds reach 20 pixels past the right edge and 20 above the top.
    Settings.MaxBounds = {w + 20.0f, h};
}

void ValentineFall::InitParticle(GravityParticle& particle) {
    GravityParticleSystem::InitParticle(particle);
    // For example, a particle of scale 0.5 has its velocity multiplied by 10.
    particle.Velocity *= particle.ScaleX() * 20.0f;
}

} // namespace lumbrix
