#pragma once

#include "engine/util/Color.h"

#include <cstdint>

class b2Body;

namespace lumbrix::standin {

// Stand-in for the ground's light colours until the plasticine ground is built: the lit-rim colours
// of one style.
struct LightColor {
    tarvel2d::Color Base;
    tarvel2d::Color Light;
    // Light with alpha 0.
    tarvel2d::Color LightTransparent;

    LightColor() = default;
    LightColor(tarvel2d::Color base, tarvel2d::Color light)
        : Base(base), Light(light), LightTransparent(light.R(), light.G(), light.B(), 0) {}

    // The row of the level's style, tested in the order chapter 5, chapter 6, chapter 4, black,
    // white, other.
    static LightColor ForStyle(int32_t chapterIndex, bool isBlack, bool isWhite);
};

// Stand-in for the ground's constants until the plasticine ground is built.
struct PlasticineConstants {
    // Every fixture of the body gets category bits 4; masks stay.
    static void ApplyStaticBodiesFilter(b2Body* body);
};

} // namespace lumbrix::standin
