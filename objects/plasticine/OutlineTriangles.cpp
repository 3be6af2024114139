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

// The segments pq and rs cross at a point inside both.
bool OutlineCrossing(Vector2 p, Vector2 q, Vector2 r, Vector2 s) {
    const float a = OutlineCross(p, q, r);
    const float b = OutlineCross(p, q, s);
    const float c = OutlineCross(r, s, p);
    const float d = OutlineCross(r, s, q);
    return ((a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f)) &&
           ((c > 0.0f && d < 0.0f) || (c < 0.0f && d > 0.0f));
}

// How far along the outline a small loop is looked for: the few points of a sharp corner whose
// segments overlap.
constexpr std::size_t OutlineLoopReach = 6;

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

    // Small loops cut off first: the outline runs on from before a loop to after it.
    for (std::size_t k = 0; k < ring.size() && ring.size() > 3; ++k) {
        for (std::size_t j = 2; j <= OutlineLoopReach && j + 1 < ring.size(); ++j) {
            if (!OutlineCrossing(at(k), at(k + 1), at(k + j), at(k + j + 1)))
                continue;
            // Drops the points k+1 .. k+j, wrapping round the end of the ring.
            for (std::size_t m = 0; m < j; ++m) {
                const std::size_t drop = (k + 1) % ring.size();
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(drop));
                if (drop < k)
                    --k;
            }
            j = 1;
        }
    }
    if (ring.size() < 3)
        return triangles;

    const auto turnAt = [&](std::size_t k) {
        const std::size_t n = ring.size();
        return sign * OutlineCross(at(k + n - 1), at(k), at(k + 1));
    };
    const auto isEar = [&](std::size_t k) {
        const std::size_t n = ring.size();
        const std::size_t prev = (k + n - 1) % n;
        const std::size_t next = (k + 1) % n;
        const Vector2 a = at(prev);
        const Vector2 b = at(k);
        const Vector2 c = at(next);
        for (std::size_t j = 0; j < n; ++j) {
            if (j == prev || j == k || j == next)
                continue;
            const Vector2 p = at(j);
            if (p == a || p == b || p == c)
                continue;
            // Only a corner that does not bulge out can lie in an ear of an outline that does not cross.
            if (turnAt(j) > eps)
                continue;
            if (sign > 0.0f ? OutlineInside(p, a, b, c, eps) : OutlineInside(p, c, b, a, eps))
                return false;
        }
        return true;
    };
    const auto clip = [&](std::size_t k, bool emit) {
        const std::size_t n = ring.size();
        if (emit) {
            triangles.push_back(ring[(k + n - 1) % n]);
            triangles.push_back(ring[k]);
            triangles.push_back(ring[(k + 1) % n]);
        }
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
    };

    std::size_t i = 0;
    std::size_t misses = 0;
    // The smallest bulging corner seen in this round, for an outline that crosses itself.
    std::size_t smallest = 0;
    float smallestTurn = -1.0f;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        const float turn = turnAt(i);
        const bool straight = std::abs(turn) <= eps;
        if (straight || (turn > 0.0f && isEar(i))) {
            clip(i, !straight);
        } else {
            if (turn > 0.0f && (smallestTurn < 0.0f || turn < smallestTurn)) {
                smallest = i;
                smallestTurn = turn;
            }
            if (++misses < n) {
                i = (i + 1) % n;
                continue;
            }
            // A full round without an ear: the outline crosses itself. Cutting the smallest bulging
            // corner keeps the triangle within it rather than across a hollow.
            i = smallestTurn > 0.0f ? smallest : i;
            clip(i, true);
        }
        if (i >= ring.size())
            i = 0;
        misses = 0;
        smallestTurn = -1.0f;
    }
    if (std::abs(OutlineCross(at(0), at(1), at(2))) > eps) {
        triangles.push_back(ring[0]);
        triangles.push_back(ring[1]);
        triangles.push_back(ring[2]);
    }
    return triangles;
}

} // namespace lumbrix
