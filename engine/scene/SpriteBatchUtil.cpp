/*
 * Packs quads into shared vertex and index buffers, growing them as needed and advancing both
 * counts.
 */
#include "engine/scene/SpriteBatchUtil.h"

#include "engine/scene/Quad.h"

#include <algorithm>

namespace tarvel2d {

void SpriteBatchUtil::DrawQuad(const Quad& quad, std::vector<Vertex>& vertices,
                               std::vector<uint16_t>& indices, int& vertexCount, int& indexCount) {
    const int n = vertexCount;
    const int m = indexCount;
    // Grows once the quad would reach the end: with 8 vertex slots and n = 4, 8 <= 8 resizes to
    // max(16, 8) = 16.
    if (static_cast<int>(vertices.size()) <= n + 4) {
        vertices.resize(std::max(vertices.size() * 2, static_cast<size_t>(n) + 4));
    }
    if (static_cast<int>(indices.size()) <= m + 6) {
        indices.resize(std::max(indices.size() * 2, static_cast<size_t>(m) + 6));
    }
    vertices[n] = quad.TopLeft;
    vertices[n + 1] = quad.TopRight;
    vertices[n + 2] = quad.BottomLeft;
    vertices[n + 3] = quad.BottomRight;
    const uint16_t tl = static_cast<uint16_t>(n);
    const uint16_t tr = static_cast<uint16_t>(n + 1);
    const uint16_t bl = static_cast<uint16_t>(n + 2);
    const uint16_t br = static_cast<uint16_t>(n + 3);
    uint16_t* out = &indices[m];
    // Two triangles, (tl, tr, bl) and (br, bl, tr), share the bl–tr diagonal; indices are 16-bit,
    // so vertex numbers must stay within uint16_t.
    out[0] = tl;
    out[1] = tr;
    out[2] = bl;
    out[3] = br;
    out[4] = bl;
    out[5] = tr;
    vertexCount = n + 4;
    indexCount = m + 6;
}

} // namespace tarvel2d
