/*
 * Value types shared by the canvas and the raster: points, float rectangles, whole-pixel
 * rectangles and 2D affine maps with composition and inversion. Affine maps take local points to
 * device pixels (Map). The `*` operator chains two maps, and Invert goes from device pixels back
 * to local space.
 */
#pragma once

#include <algorithm>
#include <cmath>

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
    // A rectangle with zero or negative width or height counts as empty, so a clip can collapse to
    // nothing without a special case.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Keeps the larger left and top edges and the smaller right and bottom edges. For example,
    // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Disjoint inputs give the all-zero rectangle
    // rather than an inverted one, so callers can test IsEmpty or compare with {}.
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
        // Row-by-column product of the two 2×3 matrices, with the implied third row 0 0 1. It
        // applies b first. For example, Translate(10,0) * Scale(2,2) maps (1,1) to (12,2).
        return {a.ScaleX * b.ScaleX + a.SkewX * b.SkewY,
                a.ScaleX * b.SkewX + a.SkewX * b.ScaleY,
                a.ScaleX * b.TransX + a.SkewX * b.TransY + a.TransX,
                a.SkewY * b.ScaleX + a.ScaleY * b.SkewY,
                a.SkewY * b.SkewX + a.ScaleY * b.ScaleY,
                a.SkewY * b.TransX + a.ScaleY * b.TransY + a.TransY};
    }
    friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

// The inverse of an affine map (the identity when it is singular).
constexpr Affine Invert(const Affine& m) {
    // The determinant of the linear 2×2 part. Zero means the map flattens the plane, and the
    // identity is returned in place of an inverse.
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
    // The translation is the negated old translation run through the inverted linear part.
    // Example: {2,0,3,0,2,5} has det 4 and gives {0.5,0,-1.5,0,0.5,-2.5}. It maps (5,7) back to
    // (1,1).
    r.TransX = -(r.ScaleX * m.TransX + r.SkewX * m.TransY);
    r.TransY = -(r.SkewY * m.TransX + r.ScaleY * m.TransY);
    return r;
}

} // namespace lumbrix::canvas
