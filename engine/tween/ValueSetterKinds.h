/*
 * Each setter class gives one value type its own interpolation between the captured start value
 * and the end value at eased ratio r. Float, integer, vector and colour values blend linearly. A
 * bool switches from its start value to its end value halfway through.
 */
#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/tween/ValueSetter.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class FloatSetter : public TypedValueSetter<float> {
protected:
    float Interpolate(const float& from, const float& to, float r) const override {
        return from + (to - from) * r;
    }
};

class IntSetter : public TypedValueSetter<int> {
protected:
    // Computed in float and truncated toward zero. From 0 to 10 at r 0.55 gives 5.5, stored as 5.
    // From 0 to -10 gives -5.5, stored as -5.
    int Interpolate(const int& from, const int& to, float r) const override {
        return static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * r);
    }
};

class BoolSetter : public TypedValueSetter<bool> {
protected:
    // The switch happens at r 0.5: at 0.49 the value is still from, and at 0.5 it is already to.
    bool Interpolate(const bool& from, const bool& to, float r) const override {
        return r < 0.5f ? from : to;
    }
};

class Vector2Setter : public TypedValueSetter<Vector2> {
protected:
    Vector2 Interpolate(const Vector2& from, const Vector2& to, float r) const override {
        return from * (1.0f - r) + to * r;
    }
};

class Vector3Setter : public TypedValueSetter<Vector3> {
protected:
    // Weighting by k = 1 - r gives exactly from at r 0 and exactly to at r 1.
    Vector3 Interpolate(const Vector3& from, const Vector3& to, float r) const override {
        const float k = 1.0f - r;
        return {from.X * k + to.X * r, from.Y * k + to.Y * r, from.Z * k + to.Z * r};
    }
};

// The only setter that clamps: an overshooting ease never wraps a channel.
class ColorSetter : public TypedValueSetter<Color> {
protected:
    // Color::Lerp clamps r to 0..1, so an ease that overshoots holds the value at the end colour.
    Color Interpolate(const Color& from, const Color& to, float r) const override {
        return Color::Lerp(from, to, r);
    }
};

} // namespace tarvel2d
