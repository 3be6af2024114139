#pragma once

#include "engine/util/Color.h"
#include "world/scene/LightColor.h"

#include <cstdint>

class b2Body;

namespace lumbrix {

// Collision filters shared by the ground and the bodies that pass through it, and the ground's
// colours.
class PlasticineConstants {
public:
    static constexpr uint16_t GroundCategory = 0x4;
    static constexpr uint16_t ActiveCategory = 0x2;
    // Every bit but 0x2, 0x4 and the top bit, cut to the 16 bits a filter holds.
    static constexpr uint16_t ActiveMask = static_cast<uint16_t>(0x7FFFFFF9u & 0xFFFFu);

    static constexpr tarvel2d::Color WhiteGround{204, 204, 204, 255};
    static constexpr tarvel2d::Color WhiteGroundClear{204, 204, 204, 0};
    static constexpr tarvel2d::Color BlackBlue{26, 70, 99, 255};
    static constexpr tarvel2d::Color BlackBlueClear{26, 70, 99, 0};

    // Every fixture gets the ground's category; masks stay. A null body is left alone.
    static void ApplyStaticBodiesFilter(b2Body* body);
    // Every fixture gets the active category and mask: such bodies pass through the ground and
    // through each other.
    static void ApplyActiveBodiesFilter(b2Body* body);
    // The light colours of a style, tested in the order chapter 5, chapter 6, chapter 4, black,
    // white, any other.
    static LightColor LightColorFor(int32_t chapterIndex, bool isBlack, bool isWhite);
};

} // namespace lumbrix
