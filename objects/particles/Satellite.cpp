/*
 * Steers one particle in loops round a target, either an owner's body or a fixed centre. Speed and
 * turn rate are drawn once at construction. Each update turns the heading toward the target by a
 * bounded step, then moves the particle along the new heading.
 */
#include "objects/particles/Satellite.h"

#include "config/ChapterStyle.h"
#include "objects/particles/GravityParticleSystem.h"

#include "world/BodyClip.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

constexpr float SatelliteMaxStep = 0.03333334f;

float SatelliteUniform() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

Satellite::Satellite(LevelScene* game, std::shared_ptr<Particle> particle,
                     const std::shared_ptr<BodyClip>& owner, float angle, tarvel2d::Vector2 centre)
    : particle_(std::move(particle)), owner_(owner), centre_(centre) {
    if (!particle_)
        throw tarvel2d::ArgumentNullException("particle");
    // For a uniform u between 0 and 1, the speed lies between 30 and 50 pixels per second.
    speed_ = (15.0f + 10.0f * SatelliteUniform()) * 2.0f;
    bool newFriend = game != nullptr && game->ChapterIndex() == Chapters::NewFriend;
    // In Chapters::NewFriend the turn rate lies between 0.12 and 0.20; elsewhere it lies between
    // 0.18 and 0.28.
    turnSpeed_ = newFriend ? 0.12f + 0.08f * SatelliteUniform() : 0.18f + 0.1f * SatelliteUniform();
    angle_ = angle;
    // The particle starts at the centre even when there is an owner.
    particle_->SetPosition(centre);
    game_ = game;
}

void Satellite::JoinLevel() {
    // Without a level, nothing updates the satellite unless its maker does.
    if (game_ != nullptr)
        game_->Updatables().push_back(shared_from_this());
}

tarvel2d::Vector2 Satellite::TargetPosition() const {
    std::shared_ptr<BodyClip> owner = owner_.lock();
    // An owner whose body was destroyed has nothing left to circle.
    if (!owner || owner->Body() == nullptr)
        return centre_;
    // The owner's position is converted with the default Box2D config's scale.
    return owner->PositionVec() / Box2DConfig::DefaultConfig().Scale;
}

void Satellite::Update(float dt) {
    // The cap keeps one long frame from making a single large turn or jump.
    float step = std::min(dt, SatelliteMaxStep);
    tarvel2d::Vector2 target = TargetPosition();
    tarvel2d::Vector2 position = particle_->Position();
    float toward = static_cast<float>(
        std::atan2(static_cast<double>(target.Y - position.Y), static_cast<double>(target.X - position.X)));
    // The target's direction within half a turn of the heading, so the turn takes the short way.
    toward = tarvel2d::Maths::SimplifyAngle(toward, angle_ - tarvel2d::Maths::Pi, 2.0f * tarvel2d::Maths::Pi);
    // The turn is turnSpeed × step × 30; for example, 0.2 at a step of 1/30 s turns 0.2 radian.
    angle_ = tarvel2d::Maths::StepTo(angle_, toward, turnSpeed_ * step * 30.0f);
    tarvel2d::Vector2 heading{static_cast<float>(std::cos(static_cast<double>(angle_))),
                              static_cast<float>(std::sin(static_cast<double>(angle_)))};
    // At 40 pixels per second and a step of 1/60 s, the particle moves about 0.67 pixel.
    particle_->SetPosition(position + heading * speed_ * step);
}

void Satellite::Remove() {
    // The hidden particle stays in its system until that system's next update puts it back in the
    // pool.
    particle_->SetVisible(false);
    shouldRemove_ = true;
}

} // namespace lumbrix
