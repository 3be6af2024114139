#pragma once

#include "engine/util/Color.h"
#include "engine/util/ColorDiff.h"

#include <cstdint>
#include <string_view>

namespace tarvel2d::ColorExtensions {

// "#RRGGBB" or "#AARRGGBB" in hexadecimal, the "#" optional.
Color ToColor(std::string_view text);
// 0xRRGGBB, opaque.
Color ToRGBColor(std::uint32_t value);
// 0xAARRGGBB.
Color ToARGBColor(std::uint32_t value);
// Alpha from 0..1; the byte keeps only the low 8 bits of alpha x 255.
Color ChangeAlpha(Color c, float alpha);
ColorDiff Sub(Color a, Color b);
// Channels clamped to 0..255.
Color Add(Color c, const ColorDiff& d);
Color Mult(Color a, Color b);

} // namespace tarvel2d::ColorExtensions
