#pragma once

#include "engine/util/Color.h"

#include <cstdint>

namespace lumbrix {

// The game's palette and counts.
struct LumbrixConstants {
    static constexpr int32_t ChapterCount = 7;
    static constexpr tarvel2d::Color WhiteTailColor{140, 140, 140};
    static constexpr tarvel2d::Color LightGray{204, 204, 204};
    static constexpr tarvel2d::Color MiddleGray{160, 160, 160};
    static constexpr tarvel2d::Color UiGray{150, 150, 150};
    static constexpr tarvel2d::Color DarkBlue{26, 70, 99};
    static constexpr tarvel2d::Color Violet{128, 108, 141};
    static constexpr tarvel2d::Color Green{186, 251, 23};
    static constexpr tarvel2d::Color GreenSnotStart{195, 255, 19};
    static constexpr tarvel2d::Color GreenSnotEnd{195, 255, 19};
    // Alpha included: (130, 175, 16, 178).
    static constexpr tarvel2d::Color GreenTail = Green * 0.7f;
    static constexpr tarvel2d::Color FlowerGreen{103, 158, 0};
    static constexpr tarvel2d::Color DarkGray{70, 70, 70};
    // The levels of the levels menu: six chapters of 20 and one of 10.
    static constexpr int32_t LevelCount = 130;
};

} // namespace lumbrix
