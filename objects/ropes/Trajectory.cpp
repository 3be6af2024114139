#include "objects/ropes/Trajectory.h"

#include "config/ChapterStyle.h"
#include "world/LevelScene.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// Dots show a trajectory as a particle system whose live particles are placed along a parabola
// each frame; Show and Hide fade the whole system in and out.
std::string TrajectoryDotName(const LevelScene& game) {
    return game.IsBlack() ? ChapterStyle::Art(Chapters::Black, "McTrampolinePathBlack")
                          : "common/McTrampolinePath";
}

} // namespace

Trajectory::Trajectory(const LevelScene& game)
    : ParticleSystem(LoadSprite(TrajectoryDotName(game)), DotCount) {}

float Trajectory::DotOpacity(int index) {
    // Full at index 3, a quarter less per step away, e.g. index 0 gives 0.25 and index 7 gives 0.
    return std::clamp(1.0f - static_cast<float>(std::abs(index - 3)) / 4.0f, 0.0f, 1.0f);
}

void Trajectory::Init() {
    ParticleSystem::Init();
    SetVisible(false);
    SetOpacityFloat(0.0f);
    fadeIn_.emplace(*this, 0.5f, 1.0f);
    fadeOut_.emplace(*this, 1.0f, 1.0f);
    // A show during a fade-out must end that fade, or its end would hide the dots later.
    fadeIn_->SetStopPrevious(true);
    fadeOut_->SetStopPrevious(true);
    const ParticleList& dots = LiveParticles();
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->SetOpacityFloat(DotOpacity(static_cast<int>(i)));
}

void Trajectory::Show() {
    fadeIn_->SetOn();
}

void Trajectory::Hide() {
    fadeOut_->SetOff();
}

void Trajectory::Update(float dt) {
    ParticleSystem::Update(dt);
    const ParticleList& dots = LiveParticles();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const auto k = static_cast<float>(i);
        dots[i]->SetPosition(
            {30.0f * power_ * k * std::cos(angle_), 30.0f * power_ * k * std::sin(angle_) - 2.2f * k * k});
    }
}

} // namespace lumbrix
