/*
 * Sizes and colours the ground's two border strips and draws them, the band first so the soft top
 * edge is drawn over it.
 */
#include "objects/plasticine/PlasticineWideBorder.h"

#include "engine/scene/primitives/GraphUtil.h"

namespace lumbrix {

using tarvel2d::GraphUtil;

void PlasticineWideBorder::SetSizeBorderColorBorderOutColor(int32_t count, tarvel2d::Color borderColor,
                                                            tarvel2d::Color outColor) {
    borderColor_ = borderColor;
    // For count 3 this is 4 * 3 + 2 = 14 vertices; assign resets every vertex to a default Vertex,
    // so positions have to be written afterwards through TopEdge and Band.
    const std::size_t size = 4 * static_cast<std::size_t>(count) + 2;
    topEdge_.assign(size, tarvel2d::Vertex());
    band_.assign(size, tarvel2d::Vertex());
    GraphUtil::SetGradientColorsStrip(borderColor, outColor, topEdge_);
    GraphUtil::SetColor(band_, borderColor);
}

void PlasticineWideBorder::DrawPrimitives() {
    GraphUtil::DrawTriangleStrip(band_);
    GraphUtil::DrawTriangleStrip(topEdge_);
}

} // namespace lumbrix
