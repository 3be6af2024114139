/*
 * Checks caller-supplied mesh arrays against one another and copies them into a Vertices object
 * that owns its own storage.
 */
#include "backends/canvas/Vertices.h"

namespace lumbrix::canvas {

std::unique_ptr<Vertices> Vertices::MakeCopy(std::span<const Point> positions,
                                             std::span<const Point> texCoords,
                                             std::span<const uint32_t> colors,
                                             std::span<const uint16_t> indices) {
    // Texture coordinates and colours are optional, but when given they need one entry per
    // position. Indices come in threes, one triangle each. Any mismatch gives null.
    if ((!texCoords.empty() && texCoords.size() != positions.size()) ||
        (!colors.empty() && colors.size() != positions.size()) || indices.size() % 3 != 0) {
        return nullptr;
    }
    // Every index must name a supplied position, so each triangle refers only to vertices that
    // exist.
    for (uint16_t index : indices) {
        if (index >= positions.size()) {
            return nullptr;
        }
    }
    std::unique_ptr<Vertices> v(new Vertices());
    v->positions_.assign(positions.begin(), positions.end());
    v->texCoords_.assign(texCoords.begin(), texCoords.end());
    v->colors_.assign(colors.begin(), colors.end());
    v->indices_.assign(indices.begin(), indices.end());
    return v;
}

} // namespace lumbrix::canvas
