/*
 * Draws the clock wipe by rebuilding parts_ on every Draw. At maps unit-square coordinates onto
 * the full quad, Edge finds the square's border point at an angle, and BuildParts cuts the swept
 * angle at the four corners (π/4, 3π/4, 5π/4, 7π/4) into triangles from the centre.
 */
#include "widgets/RadialQuad.h"

#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using namespace tarvel2d;

Vertex RadialQuad::At(Vector2 uv) const {
    const Vertex& c0 = full_.TopLeft;
    const Vertex& c1 = full_.TopRight;
    const Vertex& c2 = full_.BottomLeft;
    // An affine map from three corners; the bottom-right corner is not read, so the result is
    // exact for any parallelogram.
    auto mix = [&](float a, float b, float c) { return a + (b - a) * uv.X + (c - a) * uv.Y; };
    Vertex v;
    v.Position = {mix(c0.Position.X, c1.Position.X, c2.Position.X),
                  mix(c0.Position.Y, c1.Position.Y, c2.Position.Y), 0.0f};
    v.TextureCoordinate = {mix(c0.TextureCoordinate.X, c1.TextureCoordinate.X, c2.TextureCoordinate.X),
                           mix(c0.TextureCoordinate.Y, c1.TextureCoordinate.Y, c2.TextureCoordinate.Y)};
    v.Color = c0.Color;
    return v;
}

Vector2 RadialQuad::Edge(float angle) {
    const Vector2 d(std::sin(angle), -std::cos(angle));
    // Stretches the direction to the square's border: at π/4, d = (0.707, −0.707) and reach =
    // 0.707, giving (1, 0), the top-right corner.
    const float reach = 0.5f / std::max(std::abs(d.X), std::abs(d.Y));
    return Vector2(0.5f, 0.5f) + d * reach;
}

int RadialQuad::BuildParts() {
    const float end = std::clamp(progress_, 0.0f, 1.0f) * 2.0f * Maths::Pi;
    const Vertex centre = At({0.5f, 0.5f});
    const float bounds[5] = {Maths::Pi / 4.0f, 3.0f * Maths::Pi / 4.0f, 5.0f * Maths::Pi / 4.0f,
                             7.0f * Maths::Pi / 4.0f, 2.0f * Maths::Pi};
    float previous = 0.0f;
    int used = 0;
    for (const float bound : bounds) {
        const float e = std::min(bound, end);
        if (e > previous) {
            Quad& part = parts_[static_cast<std::size_t>(used++)];
            part.TopLeft = centre;
            part.TopRight = At(Edge(previous));
            part.BottomLeft = At(Edge(e));
            // Repeating TopRight makes a degenerate quad, which draws as one triangle.
            part.BottomRight = part.TopRight;
            part.RefreshBounds();
        }
        previous = bound;
        // E.g. progress 0.3 gives end 0.6π: one part for 0..π/4 and one for π/4..0.6π, then the
        // loop stops at the 3π/4 bound. Progress 0 gives no parts.
        if (!(bound < end))
            break;
    }
    return used;
}

void RadialQuad::Draw(IDrawer& drawer) {
    const int count = BuildParts();
    for (int i = 0; i < count; ++i)
        parts_[static_cast<std::size_t>(i)].Draw(drawer);
}

} // namespace lumbrix
