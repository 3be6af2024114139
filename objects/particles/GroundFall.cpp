/*
 * Crumbs that fall straight down and shrink. The constructor picks the sprite by chapter and style
 * and sets the ranges. Each update the base moves a crumb, then its scale drops by 0.5 per second,
 * and it turns invisible once the scale reaches zero.
 */
#include "objects/particles/GroundFall.h"

#include "config/ChapterStyle.h"
#include "world/LevelScene.h"

namespace lumbrix {

GroundFall::GroundFall(const LevelScene& game) : GravityParticleSystem(SpriteName(game)) {
    // 270° points straight down with y up; a speed of 40 ± 20 gives 20 to 60 pixels per second.
    Settings.Angle = {270.0f, 0.0f};
    Settings.Speed = {40.0f, 20.0f};
    Settings.Spin = {0.0f, 0.0f};
    Settings.Scale = {1.0f, 0.3f};
    Settings.Alpha = {200.0f, 50.0f};
}

std::string GroundFall::SpriteName(const LevelScene& game) {
    // The new-friend, bonus and last chapters first, then white, then black.
    if (game.ChapterIndex() == Chapters::NewFriend)
        return ChapterStyle::Art(Chapters::NewFriend, "McGroundPart_7");
    if (game.ChapterIndex() == Chapters::Bonus)
        return ChapterStyle::Art(Chapters::Bonus, "McGroundPart_6");
    if (game.ChapterIndex() == Chapters::Last)
        return "common/McGroundPart";
    if (game.IsWhite())
        return ChapterStyle::Art(Chapters::White, "McGroundPartWhite");
    if (game.IsBlack())
        return "common/McGroundPartBlack";
    return "common/McGroundPart";
}

void GroundFall::UpdateParticleTime(Particle& particle, float dt) {
    GravityParticleSystem::UpdateParticleTime(particle, dt);
    // For example, a crumb of scale 1.3 lasts 2.6 seconds.
    float scale = particle.ScaleX() - 0.5f * dt;
    particle.SetScaleVec({scale, scale});
    // Only visible crumbs are hidden here, so the hiding call is made once per crumb.
    if (scale <= 0.0f && particle.Visible())
        particle.SetVisible(false);
}

} // namespace lumbrix
