#pragma once

#include <cstdint>

namespace tarvel2d {

// Texture filtering and addressing; both are bilinear.
enum class SamplerMode : int32_t {
    LinearClamp = 0, // coordinates outside 0..1 take the edge texel
    LinearWrap = 1,  // coordinates repeat every 1
};

} // namespace tarvel2d
