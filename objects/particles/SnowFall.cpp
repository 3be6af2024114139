/*
 * Snowflakes built on BlackFall's settings, with spin turned off and the scale replaced.
 */
#include "objects/particles/SnowFall.h"

namespace lumbrix {

SnowFall::SnowFall(float sizeSpeedFactor) : BlackFall(LoadSprite("common/McSnowParticle"), sizeSpeedFactor) {}

void SnowFall::InitParams() {
    // The base settings come first, so only Spin and Scale differ from BlackFall.
    BlackFall::InitParams();
    Settings.Spin = {0.0f, 0.0f};
    Settings.Scale = {1.75f, 0.75f};
}

} // namespace lumbrix
