#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace lumbrix::canvas {

struct Point {
    float X = 0.0f;
    float Y = 0.0f;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Edges in canvas units, right and bottom exclusive.
struct Rect {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
    static constexpr Rect FromSize(float width, float height) { return {0.0f, 0.0f, width, height}; }
    constexpr float Width() const { return Right - Left; }
    constexpr float Height() const { return Bottom - Top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Whole device pixels, y down from the top row.
struct IRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    static constexpr IRect Intersect(IRect a, IRect b) {
        IRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
        return r.IsEmpty() ? IRect{} : r;
    }
    friend constexpr bool operator==(const IRect&, const IRect&) = default;
};

// A 2D affine map: x' = ScaleX·x + SkewX·y + TransX, y' = SkewY·x + ScaleY·y + TransY.
struct Affine {
    float ScaleX = 1.0f, SkewX = 0.0f, TransX = 0.0f;
    float SkewY = 0.0f, ScaleY = 1.0f, TransY = 0.0f;

    static constexpr Affine Translate(float dx, float dy) { return {1.0f, 0.0f, dx, 0.0f, 1.0f, dy}; }
    static constexpr Affine Scale(float sx, float sy) { return {sx, 0.0f, 0.0f, 0.0f, sy, 0.0f}; }

    constexpr Point Map(Point p) const {
        return {ScaleX * p.X + SkewX * p.Y + TransX, SkewY * p.X + ScaleY * p.Y + TransY};
    }

    // This map applied after other: (a * b)(p) = a(b(p)).
    friend constexpr Affine operator*(const Affine& a, const Affine& b) {
        return {a.ScaleX * b.ScaleX + a.SkewX * b.SkewY,
                a.ScaleX * b.SkewX + a.SkewX * b.ScaleY,
                a.ScaleX * b.TransX + a.SkewX * b.TransY + a.TransX,
                a.SkewY * b.ScaleX + a.ScaleY * b.SkewY,
                a.SkewY * b.SkewX + a.ScaleY * b.ScaleY,
                a.SkewY * b.TransX + a.ScaleY * b.TransY + a.TransY};
    }
    friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

// The pixel rectangle around the rectangle mapped by matrix, edges rounded to whole pixels (far off
// or infinite edges held at ±2^28).
inline IRect DeviceBounds(const Rect& rect, const Affine& matrix) {
    const Point corners[4] = {matrix.Map({rect.Left, rect.Top}), matrix.Map({rect.Right, rect.Top}),
                              matrix.Map({rect.Right, rect.Bottom}), matrix.Map({rect.Left, rect.Bottom})};
    float l = corners[0].X, t = corners[0].Y, r = l, b = t;
    for (const Point& p : corners) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    auto toInt = [](float v) {
        if (!std::isfinite(v)) {
            return v < 0 ? -(1 << 28) : (1 << 28);
        }
        return static_cast<int>(std::clamp(std::round(v), -268435456.0f, 268435456.0f));
    };
    return {toInt(l), toInt(t), toInt(r), toInt(b)};
}

// Whether the map keeps rectangles axis-aligned (no turn but by quarter turns of scale and skew).
constexpr bool KeepsAxes(const Affine& m) {
    return (m.SkewX == 0.0f && m.SkewY == 0.0f) || (m.ScaleX == 0.0f && m.ScaleY == 0.0f);
}

// The polygon mapped by matrix, and the rectangle around it.
inline std::vector<Point> MapPolygon(std::span<const Point> polygon, const Affine& matrix, Rect& bounds) {
    std::vector<Point> mapped;
    mapped.reserve(polygon.size());
    bounds = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point& p : polygon) {
        const Point d = matrix.Map(p);
        mapped.push_back(d);
        bounds = {std::min(bounds.Left, d.X), std::min(bounds.Top, d.Y), std::max(bounds.Right, d.X),
                  std::max(bounds.Bottom, d.Y)};
    }
    return mapped;
}

// The inverse of an affine map (the identity when it is singular).
constexpr Affine Invert(const Affine& m) {
    const float det = m.ScaleX * m.ScaleY - m.SkewX * m.SkewY;
    if (det == 0.0f) {
        return {};
    }
    const float inv = 1.0f / det;
    Affine r;
    r.ScaleX = m.ScaleY * inv;
    r.SkewX = -m.SkewX * inv;
    r.SkewY = -m.SkewY * inv;
    r.ScaleY = m.ScaleX * inv;
    r.TransX = -(r.ScaleX * m.TransX + r.SkewX * m.TransY);
    r.TransY = -(r.SkewY * m.TransX + r.ScaleY * m.TransY);
    return r;
}

} // namespace lumbrix::canvas
