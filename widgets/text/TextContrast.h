#pragma once

#include "engine/util/Color.h"

namespace lumbrix {

// Contrast between a text colour and the colour behind it, by relative luminance (sRGB), and the
// nearest readable colour to a wanted one.
class TextContrast {
public:
    // The least contrast a text keeps against what is behind it.
    static constexpr float Minimum = 4.5f;

    // 0 for black to 1 for white; alpha is not counted.
    static float Luminance(tarvel2d::Color colour);
    // (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
    static float Ratio(tarvel2d::Color a, tarvel2d::Color b);
    // The wanted colour when it reads on the background; otherwise the least change of it toward
    // white or black that does (white or black when nothing less will). Alpha is kept.
    // What a sprite whose art is of the colour art shows when tinted with tint (channel by channel).
    static tarvel2d::Color Tinted(tarvel2d::Color art, tarvel2d::Color tint);
    static tarvel2d::Color Readable(tarvel2d::Color wanted, tarvel2d::Color background, float minimum = Minimum);
};

} // namespace lumbrix
