#pragma once

#include <cstdint>

namespace tarvel2d {

// How a triangle draw combines vertex colour, texture and opacity.
enum class ColorMode : int32_t {
    Sprite = 0,    // texel x vertex colour; a texture is required
    Primitive = 1, // vertex colour x opacity (x texel when a texture is present)
};

} // namespace tarvel2d
