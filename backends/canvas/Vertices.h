#pragma once

#include "backends/canvas/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumbrix::canvas {

// An indexed triangle list with optional texture coordinates (the shader's local points) and
// optional ARGB colours. Colours are used as given: the canvas multiplies them channel by
// channel with the shader's premultiplied output.
class Vertices {
public:
    // Copies the arrays. Null when texture coordinates or colours are given with a length other
    // than the positions', when the index count is not a multiple of 3, or when an index is out
    // of range.
    static std::unique_ptr<Vertices> MakeCopy(std::span<const Point> positions,
                                              std::span<const Point> texCoords,
                                              std::span<const uint32_t> colors,
                                              std::span<const uint16_t> indices);

    const std::vector<Point>& Positions() const { return positions_; }
    const std::vector<Point>& TexCoords() const { return texCoords_; }
    const std::vector<uint32_t>& Colors() const { return colors_; }
    const std::vector<uint16_t>& Indices() const { return indices_; }

private:
    Vertices() = default;
    std::vector<Point> positions_;
    std::vector<Point> texCoords_;
    std::vector<uint32_t> colors_;
    std::vector<uint16_t> indices_;
};

} // namespace lumbrix::canvas
