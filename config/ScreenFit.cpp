/*
 * Fits a client area to the logical screen, from only its two pixel sizes and fixed constants.
 */
#include "config/ScreenFit.h"

#include "config/LumbrixConfig.h"
#include "config/ScreenConstants.h"

namespace lumbrix {

ScreenFit ScreenFit::For(int width, int height) {
    ScreenFit fit;
    const float w = static_cast<float>(width > 0 ? width : 1);
    const float h = static_cast<float>(height > 0 ? height : 1);
    // For 1920 x 1080: Scale is 0.75 × 2.4 = 1.8, with no bar, and RootSize is (1066.67, 600).
    fit.Scale = ScreenConstants::Scales::BaseScale * (w / ScreenConstants::OsSizes::BaseSize.X);
    fit.ContentWidth = w;
    // An exact 16:9 area is not pillar-boxed.
    if (w / h > AspectRatio::Wide().Ratio) {
        fit.ContentWidth = AspectRatio::Wide().Ratio * h;
        fit.Margin = (w - fit.ContentWidth) * 0.5f;
        fit.Scale *= fit.ContentWidth / w;
    }
    fit.RootSize = tarvel2d::Vector2(fit.ContentWidth, h) / fit.Scale;
    return fit;
}

} // namespace lumbrix
