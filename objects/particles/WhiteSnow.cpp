/*
 * Runs the snowfall setup first, then overwrites only its scale and alpha pairs.
 */
#include "objects/particles/WhiteSnow.h"

namespace lumbrix {

WhiteSnow::WhiteSnow(float sizeSpeedFactor) : SnowFall(sizeSpeedFactor) {}

void WhiteSnow::InitParams() {
    SnowFall::InitParams();
    Settings.Scale = {1.0f, 0.4f};
    Settings.Alpha = {255.0f, 0.0f};
}

} // namespace lumbrix
