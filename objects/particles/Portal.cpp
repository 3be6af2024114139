/*
 * A ring of additive sparks whose five particles are each steered by a Satellite round a centre.
 * Update eases the current scale toward the target scale, and UpdateParticleTime copies that scale
 * onto every spark.
 */
#include "objects/particles/Portal.h"

#include "config/ChapterStyle.h"
#include "world/LevelScene.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

Portal::Portal(LevelScene* game, tarvel2d::Vector2 centre, const std::string& spriteName)
    : ParticleSystem(LoadSprite(spriteName)), game_(game), centre_(centre) {
    tarvel2d::SpriteBatchProperties properties = SpriteBatchProperties();
    // CreateParticle copies this blend mode into each spark.
    properties.BlendMode = tarvel2d::BlendMode::Additive;
    SetSpriteBatchProperties(properties);
}

void Portal::Init() {
    // The constructor gives no count, so the base Init adds no particles of its own.
    ParticleSystem::Init();
    for (int i = 0; i < SatelliteCount; ++i) {
        std::shared_ptr<Particle> particle = AddParticleWithFrame(RandomFrame());
        satellites_.push_back(
            Satellite::Make(game_, particle, nullptr, static_cast<float>(i) * 1.2566371f, centre_));
    }
    // Only Chapters::NewFriend levels keep each satellite's random speed.
    if (game_ == nullptr || game_->ChapterIndex() != Chapters::NewFriend)
        SetSpeedValue(40.0f);
    currentScale_ = 1.0f;
    SetTargetScale(2.0f);
}

void Portal::SetTargetScale(float value) {
    if (value != targetScale_)
        targetScale_ = value;
    if (value != currentScale_ && !Visible())
        SetVisible(true);
}

void Portal::SetSpeedValue(float value) {
    if (satellites_.size() < SatelliteCount)
        throw tarvel2d::IndexOutOfRangeException();
    for (int i = 0; i < SatelliteCount; ++i)
        satellites_[static_cast<std::size_t>(i)]->SetSpeed(value);
}

void Portal::Update(float dt) {
    ParticleSystem::Update(dt);
    // Once the scale is within 0.0001 of the target, it is no longer stepped.
    if (std::fabs(currentScale_ - targetScale_) >= 0.0001f)
        currentScale_ = tarvel2d::Maths::StepTo(currentScale_, targetScale_, scaleSpeed_ * dt * 30.0f);
    // A scale of 0 hides the whole ring until SetTargetScale shows it again.
    SetVisible(currentScale_ > 0.0f);
}

void Portal::UpdateParticleTime(Particle& particle, float dt) {
    // dt is not used; only the shared scale is applied.
    particle.SetScaleVec({currentScale_, currentScale_});
}

} // namespace lumbrix
