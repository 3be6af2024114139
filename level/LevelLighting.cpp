/*
 * Holds the level's light state. The constructor takes the chapter's light colour and puts the
 * light point at the screen's far corner, or for black chapters at half the width and twice the
 * height, converted by the physics scale. SetLightPower scales the base light's RGB and sets a
 * change flag that BeginFrame clears; SetFlyOpacity fades and hides the fly particles.
 */
#include "level/LevelLighting.h"

#include "config/ScreenConstants.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "world/physics/Box2DConfig.h"

#include <cmath>

namespace lumbrix {

using namespace tarvel2d;

LevelLighting::LevelLighting(int32_t chapterIndex, bool isBlack, bool isWhite, const LevelParticles& particles)
    : particles_(particles), baseLight_(PlasticineConstants::LightColorFor(chapterIndex, isBlack, isWhite)),
      light_(baseLight_) {
    const Vector2 screen = ScreenConstants::ScreenSize;
    const Vector2 light = isBlack ? Vector2(screen.X * 0.5f, screen.Y * 2.0f) : screen;
    lightPoint_ = light * Box2DConfig::DefaultConfig().Scale;
}

void LevelLighting::SetFlyOpacity(float value) {
    // Changes smaller than 0.0001 are ignored, so repeating the same value neither updates the
    // flies nor sets a change flag.
    if (std::abs(value - flyOpacity_) < 0.0001f)
        return;
    flyOpacity_ = value;
    if (const auto& flies = particles_.FlySystem) {
        // The value is on a 0 to 255 scale and is truncated: 127.9 becomes 127/255, and 0 also
        // hides the flies.
        flies->SetOpacityFloat(std::trunc(value) / 255.0f);
        flies->SetVisible(value > 0.0f);
    }
}

void LevelLighting::SetLightPower(float value) {
    if (std::abs(value - lightPower_) < 0.0001f)
        return;
    lightPower_ = value;
    lightChanged_ = true;
    light_ = baseLight_;
    const Color base = baseLight_.Light;
    // Each channel is scaled and truncated while alpha is kept, so power 0.5 turns 255 into 127.
    // Every change starts from baseLight_, so the power never compounds.
    light_.Light = Color(static_cast<int>(base.R() * value), static_cast<int>(base.G() * value),
                         static_cast<int>(base.B() * value), base.A());
}

} // namespace lumbrix
