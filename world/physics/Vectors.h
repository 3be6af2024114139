/*
 * Converts points between the engine's Vector2 and Box2D's b2Vec2 component by component, and
 * checks both are finite.
 */
#pragma once

#include "engine/util/Vector2.h"

#include <box2d/b2_math.h>

#include <cmath>

namespace lumbrix {

inline b2Vec2 ToB2(tarvel2d::Vector2 v) {
    return {v.X, v.Y};
}
inline tarvel2d::Vector2 ToVector2(const b2Vec2& v) {
    return {v.x, v.y};
}
inline bool IsFinite(tarvel2d::Vector2 v) {
    return std::isfinite(v.X) && std::isfinite(v.Y);
}

} // namespace lumbrix
