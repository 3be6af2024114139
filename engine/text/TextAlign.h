/*
 * How TextLayout::LineOffset places a line in its box.
 */
#pragma once

#include <cstdint>

namespace tarvel2d {

enum class TextAlign : int32_t {
    Left = 0,
    Right = 1,
    Center = 2,
};

} // namespace tarvel2d
