/*
 * The last chapter's specks use BlackFall's fall with a smaller scale range, and smaller specks
 * are drawn more opaque.
 */
#include "objects/particles/LastParticles.h"

#include <algorithm>

namespace lumbrix {

LastParticles::LastParticles(float sizeSpeedFactor)
    : BlackFall(LoadSprite("chapter5/Mc5ChapterParticle"), sizeSpeedFactor) {}

void LastParticles::InitParams() {
    BlackFall::InitParams();
    Settings.Scale = {0.9f, 0.6f};
}

void LastParticles::InitParticle(GravityParticle& particle) {
    BlackFall::InitParticle(particle);
    float largest = Settings.Scale.Centre + Settings.Scale.Variance;
    // The largest scale is 1.5. A speck of 0.6 gets (1.5 − 0.6) / 1.5 = 0.6 opacity, and the
    // largest speck keeps at least 0.05.
    float faint = std::max((largest - particle.ScaleX()) / largest, 0.05f);
    particle.SetOpacityFloat(std::clamp(faint, 0.0f, 1.0f));
}

} // namespace lumbrix
