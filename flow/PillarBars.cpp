/*
 * Adds two black bars over the horizontal margins of a fitted screen, one from -Margin to 0 and
 * one from ContentWidth on, each the given sprite stretched to Margin by the full height, and
 * returns them.
 */
#include "flow/PillarBars.h"

#include "engine/scene/SolidSprite.h"

namespace lumbrix {

std::vector<std::shared_ptr<tarvel2d::SolidSprite>> AddPillarBars(tarvel2d::Node& root, const ScreenFit& fit,
                                                                  float height,
                                                                  const std::shared_ptr<tarvel2d::ISpriteData>& pixel) {
    std::vector<std::shared_ptr<tarvel2d::SolidSprite>> bars;
    // The negated test also returns no bars when Margin is NaN.
    if (!(fit.Margin > 0.0f))
        return bars;
    for (const float x : {-fit.Margin, fit.ContentWidth}) {
        auto bar = std::make_shared<tarvel2d::SolidSprite>(pixel);
        bar->SetAnchor({0.0f, 0.0f});
        bar->SetColor(tarvel2d::Color(0, 0, 0));
        const tarvel2d::Vector2 size = bar->Size();
        // Margin 40 and height 600 with a 1 by 1 sprite give scale (40, 600).
        bar->SetScaleVec({fit.Margin / size.X, height / size.Y});
        bar->SetPosition({x, height});
        root.AddChild(bar, 1);
        bars.push_back(bar);
    }
    return bars;
}

} // namespace lumbrix
