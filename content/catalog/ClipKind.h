#pragma once

#include <cstdint>

namespace lumbrix {

// What a catalog row makes.
enum class ClipKind : int32_t {
    Sprite = 0,
    MovieClip = 1,
    Generated = 2,
};

} // namespace lumbrix
