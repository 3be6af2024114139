/*
 * Drives white smoke puffs on top of the gravity particle system. Each puff starts nearly
 * transparent and climbs to MaxAlpha in quarter steps per update. It then loses FadeSpeed alpha
 * per second while its scale changes by GrowSpeed per second. A puff that reaches zero alpha is
 * hidden and re-initialised, which starts its fade-in again. With a negative GrowSpeed, a puff
 * that shrinks below scale 2 or is brighter than 150 is hidden and re-initialised too.
 */
#include "objects/springs/WhiteSmoke.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

WhiteSmoke::WhiteSmoke(const std::string& spriteName, int count)
    : GravityParticleSystem(LoadSprite(spriteName), count) {
    FastFade = true;
    Settings.Speed = {250.0f, 80.0f};
    Settings.Scale = {2.0f, 1.0f};
    MaxAlpha = 255.0f;
}

int WhiteSmoke::WholeAlpha(float opacity) {
    // The 0.0001 lifts values such as 50.99998 to 51 before truncating; an opacity of 0.2 gives
    // 51.
    return static_cast<int>(std::trunc(opacity * 255.0f + 0.0001f));
}

void WhiteSmoke::InitParticle(GravityParticle& particle) {
    GravityParticleSystem::InitParticle(particle);
    if (auto* puff = dynamic_cast<Puff*>(&particle))
        puff->FadingIn = true;
    // Starts one 255th above clear, so the first update fades in from alpha 1.
    particle.SetOpacityFloat(1.0f / 255.0f);
}

tarvel2d::Vector2 WhiteSmoke::SmokePosition() const {
    return {Settings.PositionX.Centre, Settings.PositionY.Centre};
}

void WhiteSmoke::SetSmokePosition(tarvel2d::Vector2 position) {
    Settings.PositionX.Centre = position.X;
    Settings.PositionY.Centre = position.Y;
}

std::shared_ptr<Particle> WhiteSmoke::CreateParticle() {
    std::shared_ptr<Puff> particle = NewParticle<Puff>();
    InitParticle(*particle);
    return particle;
}

void WhiteSmoke::UpdateParticleTime(Particle& particle, float dt) {
    if (!particle.Visible())
        return;
    GravityParticleSystem::UpdateParticleTime(particle, dt);
    auto* puff = dynamic_cast<Puff*>(&particle);
    float opacity = particle.OpacityFloat();
    if (puff != nullptr && puff->FadingIn) {
        // A quarter of the way per update, in whole 255ths.
        const float alpha = static_cast<float>(WholeAlpha(opacity));
        // With MaxAlpha 255 the step is 63.75, and alpha goes 1, 64, 127, 190, 253, then snaps to
        // 255 once within a step; FadingIn ends at that fifth update whatever dt is.
        const float step = MaxAlpha * 0.25f;
        const float stepped = std::abs(MaxAlpha - alpha) <= step ? MaxAlpha
                              : alpha < MaxAlpha                 ? alpha + step
                                                                 : alpha - step;
        opacity = std::clamp(std::trunc(stepped) / 255.0f, 0.0f, 1.0f);
        if (static_cast<float>(WholeAlpha(opacity)) >= MaxAlpha)
            puff->FadingIn = false;
    } else {
        // Example: FadeSpeed 100 at dt 0.02 takes 2/255 per update, and 8/255 once below half
        // opacity with FastFade.
        float fade = FadeSpeed * dt / 255.0f;
        if (opacity < 0.5f && FastFade)
            fade *= 4.0f;
        opacity = std::clamp(opacity - fade, 0.0f, 1.0f);
    }
    particle.SetOpacityFloat(opacity);

    const float grow = GrowSpeed * dt;
    // Below half opacity with FastFade the puff shrinks instead of growing, and this also holds
    // during the early fade-in updates.
    const float scale = particle.ScaleX() + (opacity < 0.5f && FastFade ? -grow : grow);
    particle.SetScaleVec({scale, scale});

    const int whole = WholeAlpha(opacity);
    if (whole <= 0 || (GrowSpeed < 0.0f && (scale < 2.0f || whole > 150))) {
        particle.SetVisible(false);
        if (auto* moving = dynamic_cast<GravityParticle*>(&particle))
            InitParticle(*moving);
    }
}

} // namespace lumbrix
