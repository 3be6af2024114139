/*
 * Defines the engine's 4x4 float transform. It has factories for scale, translation and z
 * rotation, plus composition, exact comparison, and transforms of 2D points and directions. The
 * translation lives in the fourth row because points are row vectors multiplied on the left.
 * Inversion and printing are defined out of line.
 */
#pragma once

#include "engine/util/Vector2.h"

#include <cmath>
#include <ostream>

namespace tarvel2d {

// A 4x4 float matrix used with row vectors: a point p maps to p x M, so A * B applies A first.
struct Matrix4x4 {
    // The defaults form the identity, so a default-built matrix leaves every point where it is.
    float M11 = 1, M12 = 0, M13 = 0, M14 = 0;
    float M21 = 0, M22 = 1, M23 = 0, M24 = 0;
    float M31 = 0, M32 = 0, M33 = 1, M34 = 0;
    float M41 = 0, M42 = 0, M43 = 0, M44 = 1;

    static constexpr Matrix4x4 Identity() { return {}; }

    // z defaults to 1, so a 2D scale leaves depth unchanged.
    static constexpr Matrix4x4 CreateScale(float x, float y, float z = 1.0f) {
        Matrix4x4 m;
        m.M11 = x;
        m.M22 = y;
        m.M33 = z;
        return m;
    }
    static constexpr Matrix4x4 CreateScale(Vector2 s) { return CreateScale(s.X, s.Y, 1.0f); }

    // The offset sits in the fourth row, where the 1 in a point's w picks it up.
    static constexpr Matrix4x4 CreateTranslation(float x, float y, float z = 0.0f) {
        Matrix4x4 m;
        m.M41 = x;
        m.M42 = y;
        m.M43 = z;
        return m;
    }
    static constexpr Matrix4x4 CreateTranslation(Vector2 t) { return CreateTranslation(t.X, t.Y, 0.0f); }

    // Counter-clockwise rotation about z in radians (with y up).
    static Matrix4x4 CreateRotationZ(float radians) {
        // With row vectors, (1, 0) maps to (cos, sin), so at π/2 the x axis turns onto y.
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        Matrix4x4 m;
        m.M11 = c;
        m.M12 = s;
        m.M21 = -s;
        m.M22 = c;
        return m;
    }

    // Exact float comparison, so any rounding left by composing or inverting makes this false.
    constexpr bool IsIdentity() const { return *this == Matrix4x4{}; }
    constexpr Vector2 Translation() const { return {M41, M42}; }

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        // Each entry is row i of a times column j of b. For example, CreateScale(2, 2) *
        // CreateTranslation(3, 0) maps (1, 0) to (5, 0): scaled first, then moved.
        r.M11 = a.M11 * b.M11 + a.M12 * b.M21 + a.M13 * b.M31 + a.M14 * b.M41;
        r.M12 = a.M11 * b.M12 + a.M12 * b.M22 + a.M13 * b.M32 + a.M14 * b.M42;
        r.M13 = a.M11 * b.M13 + a.M12 * b.M23 + a.M13 * b.M33 + a.M14 * b.M43;
        r.M14 = a.M11 * b.M14 + a.M12 * b.M24 + a.M13 * b.M34 + a.M14 * b.M44;
        r.M21 = a.M21 * b.M11 + a.M22 * b.M21 + a.M23 * b.M31 + a.M24 * b.M41;
        r.M22 = a.M21 * b.M12 + a.M22 * b.M22 + a.M23 * b.M32 + a.M24 * b.M42;
        r.M23 = a.M21 * b.M13 + a.M22 * b.M23 + a.M23 * b.M33 + a.M24 * b.M43;
        r.M24 = a.M21 * b.M14 + a.M22 * b.M24 + a.M23 * b.M34 + a.M24 * b.M44;
        r.M31 = a.M31 * b.M11 + a.M32 * b.M21 + a.M33 * b.M31 + a.M34 * b.M41;
        r.M32 = a.M31 * b.M12 + a.M32 * b.M22 + a.M33 * b.M32 + a.M34 * b.M42;
        r.M33 = a.M31 * b.M13 + a.M32 * b.M23 + a.M33 * b.M33 + a.M34 * b.M43;
        r.M34 = a.M31 * b.M14 + a.M32 * b.M24 + a.M33 * b.M34 + a.M34 * b.M44;
        r.M41 = a.M41 * b.M11 + a.M42 * b.M21 + a.M43 * b.M31 + a.M44 * b.M41;
        r.M42 = a.M41 * b.M12 + a.M42 * b.M22 + a.M43 * b.M32 + a.M44 * b.M42;
        r.M43 = a.M41 * b.M13 + a.M42 * b.M23 + a.M43 * b.M33 + a.M44 * b.M43;
        r.M44 = a.M41 * b.M14 + a.M42 * b.M24 + a.M43 * b.M34 + a.M44 * b.M44;
        return r;
    }

    // Memberwise ==, so a NaN entry makes a matrix unequal even to itself, while -0 equals 0.
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        return a.M11 == b.M11 && a.M12 == b.M12 && a.M13 == b.M13 && a.M14 == b.M14 && a.M21 == b.M21 &&
               a.M22 == b.M22 && a.M23 == b.M23 && a.M24 == b.M24 && a.M31 == b.M31 && a.M32 == b.M32 &&
               a.M33 == b.M33 && a.M34 == b.M34 && a.M41 == b.M41 && a.M42 == b.M42 && a.M43 == b.M43 &&
               a.M44 == b.M44;
    }

    // The point (x, y, 0, 1) times the matrix, without the perspective divide.
    static constexpr Vector2 Transform(Vector2 p, const Matrix4x4& m) {
        // The third row and column drop out, since z is 0 and only x and y are returned.
        return {p.X * m.M11 + p.Y * m.M21 + m.M41, p.X * m.M12 + p.Y * m.M22 + m.M42};
    }
    // A direction: the translation row is left out.
    static constexpr Vector2 TransformNormal(Vector2 v, const Matrix4x4& m) {
        // Only scale and rotation apply, so a translation matrix returns a direction unchanged.
        return {v.X * m.M11 + v.Y * m.M21, v.X * m.M12 + v.Y * m.M22};
    }

    // General inverse; false (and a NaN-filled result) when the matrix is singular.
    static bool Invert(const Matrix4x4& m, Matrix4x4& result);

    friend std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);
};

} // namespace tarvel2d
