#include "objects/plasticine/OutlineTriangles.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

namespace {

float OutlineCross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// On or inside the triangle abc, wound positively.
bool OutlineInside(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float eps) {
    return OutlineCross(a, b, p) >= -eps && OutlineCross(b, c, p) >= -eps && OutlineCross(c, a, p) >= -eps;
}

} // namespace

float OutlineTriangles::DoubleArea(const std::vector<Vector2>& outline) {
    float area = 0.0f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = outline[i];
        const Vector2 b = outline[(i + 1) % n];
        area += a.X * b.Y - b.X * a.Y;
    }
    return area;
}

std::vector<int32_t> OutlineTriangles::Triangulate(const std::vector<Vector2>& outline) {
    std::vector<int32_t> triangles;
    std::vector<int32_t> ring;
    for (std::size_t i = 0; i < outline.size(); ++i)
        ring.push_back(static_cast<int32_t>(i));
    if (ring.size() < 3)
        return triangles;
    const float sign = DoubleArea(outline) < 0.0f ? -1.0f : 1.0f;
    // Crosses this small against the outline's size count as straight.
    float extent = 0.0f;
    for (const Vector2& p : outline)
        extent = std::max({extent, std::abs(p.X - outline[0].X), std::abs(p.Y - outline[0].Y)});
    const float eps = extent * extent * 1e-7f;
    const auto at = [&](std::size_t k) { return outline[static_cast<std::size_t>(ring[k % ring.size()])]; };

    std::size_t i = 0;
    std::size_t misses = 0;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        const std::size_t prev = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        const Vector2 a = at(prev);
        const Vector2 b = at(i);
        const Vector2 c = at(next);
        const float turn = sign * OutlineCross(a, b, c);
        bool ear = false;
        bool straight = std::abs(turn) <= eps;
        if (!straight && turn > 0.0f) {
            ear = true;
            for (std::size_t k = 0; k < n && ear; ++k) {
                if (k == prev || k == i || k == next)
                    continue;
                const Vector2 p = at(k);
                if (p == a || p == b || p == c)
                    continue;
                // Only a corner that does not bulge out can lie in an ear of an outline that does not cross.
                if (sign * OutlineCross(at(k + n - 1), p, at(k + 1)) > eps)
                    continue;
                ear = sign > 0.0f ? !OutlineInside(p, a, b, c, eps) : !OutlineInside(p, c, b, a, eps);
            }
        }
        // A full round without an ear means a crossing outline: cut where we stand so it ends.
        const bool forced = misses >= n;
        if (ear || straight || forced) {
            if (!straight) {
                triangles.push_back(ring[prev]);
                triangles.push_back(ring[i]);
                triangles.push_back(ring[next]);
            }
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            if (i >= ring.size())
                i = 0;
            misses = 0;
        } else {
            i = (i + 1) % n;
            ++misses;
        }
    }
    if (std::abs(OutlineCross(at(0), at(1), at(2))) > eps) {
        triangles.push_back(ring[0]);
        triangles.push_back(ring[1]);
        triangles.push_back(ring[2]);
    }
    return triangles;
}

} // namespace lumbrix
