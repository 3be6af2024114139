/*
 * Colours a rope strip's border as two mirrored gradient halves.
 */
#include "objects/ropes/BlackDrawUtil.h"

#include "engine/scene/primitives/GraphUtil.h"

namespace lumbrix {

void BlackDrawUtil::SetBorderColors(int outlineCount, tarvel2d::Color start, tarvel2d::Color end,
                                    tarvel2d::Color outer, std::span<tarvel2d::Vertex> vertices) {
    // Integer division: with outlineCount 7, half is 3, so the two calls cover the ranges 0 to 3
    // and 3 to 7.
    const int half = outlineCount / 2;
    tarvel2d::GraphUtil::CreateGradientColors(0, half, start, end, outer, vertices);
    tarvel2d::GraphUtil::CreateGradientColors(half, outlineCount, end, start, outer, vertices);
}

} // namespace lumbrix
