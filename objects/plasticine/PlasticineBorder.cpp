/*
 * Draws a thin gradient outline along a smooth curve through the given points. Make creates the
 * chosen kind and calls Init, which subdivides the points into a Bezier curve. Init then builds an
 * inner and an outer band of triangles, BorderWidth to each side, and colours them. The colours
 * fade from the alpha-scaled centre colour to InColor and OutColor. CreateColors must run again
 * whenever the highlight alpha changes, and nothing is drawn at alpha 0.
 */
#include "objects/plasticine/PlasticineBorder.h"

#include "engine/scene/primitives/GraphUtil.h"
#include "objects/plasticine/LumbrixDrawUtil.h"

#include <cmath>

namespace lumbrix {

using tarvel2d::GraphUtil;

void PlasticineBorder::Init(const std::vector<tarvel2d::Vector2>& points) {
    // Resetting width_ to 2 makes the default BorderWidth 1.
    width_ = 2.0f;
    curve_.clear();
    LumbrixDrawUtil::CreateBezierSurfaceSurfaceSegments(points, curve_, 3);
    segmentCount_ = static_cast<int32_t>(curve_.size());
    // Six vertices, two triangles, per curve point on each side.
    innerBand_.assign(6 * curve_.size(), tarvel2d::Vertex());
    outerBand_.assign(6 * curve_.size(), tarvel2d::Vertex());
    // With fewer than two curve points, the bands stay as default vertices.
    if (curve_.size() >= 2) {
        GraphUtil::CreateGradientBorderWidthVertices(curve_, -BorderWidth(), innerBand_);
        GraphUtil::CreateGradientBorderWidthVertices(curve_, BorderWidth(), outerBand_);
    }
    CreateColors();
}

tarvel2d::Color PlasticineBorder::ScaledCenterColor() const {
    tarvel2d::Color c = CenterColor();
    // For example, a highlight of 102 on a centre alpha of 255 gives floor(102 / 255 · 255) = 102.
    const float alpha = std::floor(static_cast<float>(highlightAlpha_) / 255.0f * static_cast<float>(c.A()));
    c.SetA(static_cast<uint8_t>(alpha));
    return c;
}

void PlasticineBorder::CreateColors() {
    const tarvel2d::Color centre = ScaledCenterColor();
    GraphUtil::CreateGradientColorsList(segmentCount_, centre, InColor(), innerBand_);
    GraphUtil::CreateGradientColorsList(segmentCount_, centre, OutColor(), outerBand_);
}

void PlasticineBorder::DrawPrimitives() {
    if (highlightAlpha_ <= 0)
        return;
    GraphUtil::DrawTriangleList(innerBand_);
    GraphUtil::DrawTriangleList(outerBand_);
}

} // namespace lumbrix
