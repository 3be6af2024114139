#pragma once

#include <cstdint>

namespace tarvel2d {

// Virtual-key numbers of the keys the game reads.
enum class Key : int32_t {
    Back = 8,
    Enter = 13,
    CapsLock = 20,
    Escape = 27,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Delete = 46,
    A = 65,
    D = 68,
    S = 83,
    W = 87,
    F5 = 116,
    LeftShift = 160,
    RightShift = 161,
};

} // namespace tarvel2d
