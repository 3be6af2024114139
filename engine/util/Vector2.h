/*
 * A plain 2D float vector with value semantics: named constants, length and distance helpers,
 * componentwise min, max and abs, and arithmetic operators in which vector-times-vector and
 * vector-over-vector work per component rather than as products of geometry. A std::hash
 * specialisation lets it key unordered containers.
 */
#pragma once

#include <cmath>
#include <functional>
#include <ostream>

namespace tarvel2d {

// A pair of floats (x, y) used for positions, sizes and directions.
struct Vector2 {
    float X = 0.0f;
    float Y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : X(x), Y(y) {}
    // Explicit so that a bare float never converts to a vector unasked; Vector2(2) gives (2, 2).
    constexpr explicit Vector2(float both) : X(both), Y(both) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 UnitX() { return {1.0f, 0.0f}; }
    static constexpr Vector2 UnitY() { return {0.0f, 1.0f}; }

    float Length() const { return std::sqrt(X * X + Y * Y); }
    // Skips the square root; to test a length under 3, compare LengthSquared() against 9.
    constexpr float LengthSquared() const { return X * X + Y * Y; }

    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    static constexpr float DistanceSquared(Vector2 a, Vector2 b) { return (a - b).LengthSquared(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.X * b.X + a.Y * b.Y; }
    // Like the usual vector type: a zero vector normalises to NaN components; callers guard lengths.
    static Vector2 Normalize(Vector2 v) { return v / v.Length(); }
    // t is not clamped, so it extrapolates: a = (0, 0), b = (1, 0) and t = 2 give (2, 0).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y};
    }
    static Vector2 Abs(Vector2 v) { return {std::fabs(v.X), std::fabs(v.Y)}; }

    constexpr Vector2 operator-() const { return {-X, -Y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        X += o.X;
        Y += o.Y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        X -= o.X;
        Y -= o.Y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        X *= s;
        Y *= s;
        return *this;
    }
    constexpr Vector2& operator*=(Vector2 o) {
        X *= o.X;
        Y *= o.Y;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        X /= s;
        Y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.X - b.X, a.Y - b.Y}; }
    // Componentwise, not a dot product: (2, 3) * (4, 5) is (8, 15); Dot gives the scalar.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.X * b.X, a.Y * b.Y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.X * s, a.Y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.X * s, a.Y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.X / b.X, a.Y / b.Y}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.X / s, a.Y / s}; }
    // Exact float comparison: values that differ only by rounding are unequal, and a vector with a
    // NaN component is unequal to itself.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.X == b.X && a.Y == b.Y; }
    friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

    friend std::ostream& operator<<(std::ostream& os, Vector2 v) {
        return os << '<' << v.X << ", " << v.Y << '>';
    }
};

} // namespace tarvel2d

template <> struct std::hash<tarvel2d::Vector2> {
    size_t operator()(const tarvel2d::Vector2& v) const noexcept {
        // The first hash is multiplied by 31 before the xor so that (x, y) and (y, x) do not
        // always collide.
        return std::hash<float>()(v.X) * 31u ^ std::hash<float>()(v.Y);
    }
};
