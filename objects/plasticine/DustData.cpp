/*
 * Spawns one dust puff from the level's dust particle pool, with a random fade speed, size,
 * opacity and rise speed. Each update then moves and fades the puff until its opacity rounds to
 * zero, when the particle is hidden so the pool can reuse it. A stopped puff fades ten times
 * faster.
 */
#include "objects/plasticine/DustData.h"

#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/particles/LevelParticles.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Maths;
using tarvel2d::Vector2;

namespace {

float DustRandom() {
    return static_cast<float>(Maths::NextDouble());
}

} // namespace

DustData::DustData(LevelScene& game, Vector2 velocity, Vector2 position, float speed, int kind) {
    // The fade step is 0.6 to 1.2 opacity levels out of 255 per update.
    fadeStep_ = (0.6f + 0.6f * DustRandom()) / 255.0f;
    if (const std::shared_ptr<ParticleSystem>& dust = LevelParticles::Of(game).Dust) {
        particle_ = dust->AddOrGetInvisible();
        particle_->SetVisible(true);
    }
    const float scale = 0.5f + DustRandom();
    // Kind 3 gives an opacity of 0.3 to 0.6; kind 10 or more is always clamped to 1.
    const float opacity = std::clamp(static_cast<float>(kind) * (0.1f + 0.1f * DustRandom()), 0.0f, 1.0f);
    if (particle_) {
        particle_->SetPosition(position - Vector2(0.0f, 10.0f));
        particle_->SetScaleVec({scale, scale});
        particle_->SetOpacityFloat(opacity);
    }
    const float horizontal = velocity.X / Box2DConfig::DefaultConfig().Scale * (0.2f + 0.2f * DustRandom());
    // The vertical speed is 5 to 20 times speed, capped at 40.
    velocity_ = {horizontal, std::min((5.0f + 15.0f * DustRandom()) * speed, 40.0f)};
    // A level without a dust system (no running engine game) has nothing to show.
    if (!particle_)
        finished_ = true;
}

void DustData::Update(float dt) {
    if (finished_ || !particle_)
        return;
    const float opacity = particle_->OpacityFloat();
    // Movement is scaled by the opacity, capped at 0.3, so a puff slows as it fades.
    const float q = std::min(std::floor(opacity * 255.0f) / 255.0f, 0.3f);
    particle_->SetPosition(particle_->Position() + velocity_ * (q * 3.0f * dt));
    const float faded = opacity - fadeStep_ * (stopped_ ? 10.0f : 1.0f);
    particle_->SetOpacityFloat(faded);
    // Testing the floored byte value ends the puff as soon as less than one level out of 255
    // remains.
    if (std::floor(particle_->OpacityFloat() * 255.0f) <= 0.0f) {
        particle_->SetVisible(false);
        finished_ = true;
    }
}

} // namespace lumbrix
