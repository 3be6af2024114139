#pragma once

#include "objects/particles/GravityParticleSystem.h"

#include <memory>
#include <string>

namespace lumbrix {

// Soft puffs that fade in to MaxAlpha, then fade out while growing; with FastFade a puff past half
// transparency fades four times faster and shrinks. A negative GrowSpeed draws the puffs back in.
// Make it with ParticleSystem::Make.
class WhiteSmoke : public GravityParticleSystem {
public:
    // A puff of the system: fading in until it reaches MaxAlpha.
    class Puff : public GravityParticle {
    public:
        using GravityParticle::GravityParticle;
        bool FadingIn = false;
    };

    // The sprite loaded by name ("group/name"), count particles made by Init.
    WhiteSmoke(const std::string& spriteName, int count);

    void InitParticle(GravityParticle& particle) override;

    // Pixels in the system's coordinates: the centres of the position ranges. Setting it keeps
    // their variances.
    tarvel2d::Vector2 SmokePosition() const;
    void SetSmokePosition(tarvel2d::Vector2 position);

    // Alpha units (of 255) per second.
    float FadeSpeed = 0.0f;
    // Scale units per second.
    float GrowSpeed = 0.0f;
    // 0..255.
    float MaxAlpha = 255.0f;
    bool FastFade = true;

    // A whole alpha of 255ths, guarded against the float falling just short of a whole number.
    static int WholeAlpha(float opacity);

protected:
    std::shared_ptr<Particle> CreateParticle() override;
    void UpdateParticleTime(Particle& particle, float dt) override;
};

} // namespace lumbrix
