#pragma once

#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <functional>

namespace tarvel2d {

struct Vector3 {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

// One corner of a drawn triangle: position (z is always 0 in the engine), colour and
// texture coordinates from 0 to 1 across the texture, (0, 0) at the image's top-left corner.
struct Vertex {
    Vector3 Position;
    tarvel2d::Color Color;
    Vector2 TextureCoordinate;

    constexpr Vertex() = default;
    constexpr Vertex(Vector3 position, tarvel2d::Color color, Vector2 uv)
        : Position(position), Color(color), TextureCoordinate(uv) {}
    constexpr Vertex(Vector2 position, tarvel2d::Color color, Vector2 uv = {})
        : Position{position.X, position.Y, 0.0f}, Color(color), TextureCoordinate(uv) {}

    friend constexpr bool operator==(const Vertex& a, const Vertex& b) {
        return a.Position == b.Position && a.Color == b.Color && a.TextureCoordinate == b.TextureCoordinate;
    }
};

} // namespace tarvel2d

template <> struct std::hash<tarvel2d::Vertex> {
    size_t operator()(const tarvel2d::Vertex& v) const noexcept {
        size_t h = std::hash<float>()(v.Position.X);
        h = h * 31u ^ std::hash<float>()(v.Position.Y);
        h = h * 31u ^ std::hash<float>()(v.Position.Z);
        h = h * 31u ^ std::hash<tarvel2d::Color>()(v.Color);
        return h * 31u ^ std::hash<tarvel2d::Vector2>()(v.TextureCoordinate);
    }
};
