/*
 * Measures text contrast by sRGB relative luminance and searches for a readable colour by moving
 * the wanted one toward white or black in twentieths. Tinted multiplies two colours channel by
 * channel, alpha included.
 */
#include "widgets/text/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

float Linear(uint8_t channel) {
    const float c = static_cast<float>(channel) / 255.0f;
    // Converts an sRGB channel to linear light with the standard sRGB curve: a straight part near
    // black, a 2.4 power above.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

tarvel2d::Color Toward(tarvel2d::Color from, tarvel2d::Color to, float t) {
    auto mix = [t](uint8_t a, uint8_t b) {
        // Each colour channel is rounded to the nearest whole value; Toward keeps the alpha of
        // from.
        return static_cast<int>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
    };
    return tarvel2d::Color(mix(from.R(), to.R()), mix(from.G(), to.G()), mix(from.B(), to.B()), from.A());
}

} // namespace

float TextContrast::Luminance(tarvel2d::Color colour) {
    return 0.2126f * Linear(colour.R()) + 0.7152f * Linear(colour.G()) + 0.0722f * Linear(colour.B());
}

float TextContrast::Ratio(tarvel2d::Color a, tarvel2d::Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

tarvel2d::Color TextContrast::Tinted(tarvel2d::Color art, tarvel2d::Color tint) {
    // Integer division truncates: 255 by 128 gives 128, 100 by 100 gives 39.
    auto times = [](uint8_t a, uint8_t b) { return static_cast<int>(a) * static_cast<int>(b) / 255; };
    return tarvel2d::Color(times(art.R(), tint.R()), times(art.G(), tint.G()), times(art.B(), tint.B()),
                           times(art.A(), tint.A()));
}

tarvel2d::Color TextContrast::Readable(tarvel2d::Color wanted, tarvel2d::Color background, float minimum) {
    if (Ratio(wanted, background) >= minimum)
        return wanted;
    // Lighter text on a dark ground, darker on a light one: whichever end reads better.
    const tarvel2d::Color white(255, 255, 255, 255);
    const tarvel2d::Color black(0, 0, 0, 255);
    // A tie goes to white.
    const tarvel2d::Color end = Ratio(white, background) >= Ratio(black, background) ? white : black;
    // Tries 5%, 10% and so on up to 100% of the way, and returns the first that passes, so the
    // change is the least in steps of 5%.
    for (int step = 1; step <= 20; ++step) {
        const tarvel2d::Color tried = Toward(wanted, end, static_cast<float>(step) / 20.0f);
        if (Ratio(tried, background) >= minimum)
            return tried;
    }
    // Reached only when even the full end misses the minimum; gives that end with the wanted
    // alpha.
    return Toward(wanted, end, 1.0f);
}

} // namespace lumbrix
