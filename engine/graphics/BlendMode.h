#pragma once

#include <cstdint>

namespace tarvel2d {

// How a draw is composited over what is already drawn.
enum class BlendMode : int32_t {
    AlphaBlend = 0,       // source-over
    Additive = 1,         // source added to the destination (light effects)
    NonPremultiplied = 2, // source-over with straight-alpha vertex colours; every primitive draw
};

} // namespace tarvel2d
