#pragma once

#include "engine/util/Color.h"

namespace lumbrix {

// The colours of a style's lit ground rim: the fill it fades into, the light, and the light clear.
struct LightColor {
    tarvel2d::Color Base;
    tarvel2d::Color Light;
    // Light with alpha 0.
    tarvel2d::Color LightTransparent;

    LightColor() = default;
    LightColor(tarvel2d::Color base, tarvel2d::Color light)
        : Base(base), Light(light), LightTransparent(light.R(), light.G(), light.B(), 0) {}
};

} // namespace lumbrix
