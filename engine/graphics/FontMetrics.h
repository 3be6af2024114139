#pragma once

namespace tarvel2d {

// Vertical metrics of a font at one size, in pixels, signed from the baseline (y down).
struct FontMetrics {
    float Ascent = 0.0f;  // top of the font; negative, since it lies above the baseline
    float Descent = 0.0f; // bottom of the font; positive

    friend constexpr bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

} // namespace tarvel2d
