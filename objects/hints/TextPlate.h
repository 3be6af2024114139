#pragma once

#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <memory>

namespace tarvel2d {
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class LumbrixLabel;

// The rounded plate under a hint's text, so that the text reads on any level: dark like the game's
// panels under light text, pale like the hint pictures under dark text.
class TextPlate {
public:
    // Beyond the text's box on each side, in the label's units.
    static constexpr tarvel2d::Vector2 Padding{10.0f, 6.0f};
    static constexpr tarvel2d::Color Dark{42, 58, 90, 255};
    static constexpr tarvel2d::Color Pale{244, 232, 193, 255};
    // How much of what is behind the plate it hides.
    static constexpr float Cover = 0.82f;

    // The art, not yet sized; none when the game is not running.
    static std::shared_ptr<tarvel2d::Sprite> Make();
    // Dark or Pale, whichever the text reads better on.
    static tarvel2d::Color ColourUnder(tarvel2d::Color text);
    // What the plate of the colour shows over a background.
    static tarvel2d::Color Over(tarvel2d::Color plate, tarvel2d::Color background);
    // Places, sizes and colours the plate for the label as it is now; both have the same parent. The
    // plate hides while the label has no text laid out or is hidden.
    static void Fit(tarvel2d::Sprite& plate, LumbrixLabel& label);
};

} // namespace lumbrix
