#pragma once

#include "engine/graphics/Vertex.h"

#include <cstdint>
#include <vector>

namespace tarvel2d {

class Quad;

class SpriteBatchUtil {
public:
    // Appends the quad's four vertices and six indices (two triangles of the same winding). A
    // buffer doubles as soon as the quad would fill it exactly; the quads already in it stay.
    static void DrawQuad(const Quad& quad, std::vector<Vertex>& vertices, std::vector<uint16_t>& indices,
                         int& vertexCount, int& indexCount);
};

} // namespace tarvel2d
