#pragma once

#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d::VectorExtensions {

Vector2 Size(const Rectangle& r);
Vector2 Abs(Vector2 v);
float Atan2(Vector2 v);
// Each component's sign as -1, 0 or 1; a NaN component throws OverflowException.
Vector2 Signs(Vector2 v);
// Moves from toward to by at most step along the straight line.
Vector2 StepTo(Vector2 from, Vector2 to, float step);

} // namespace tarvel2d::VectorExtensions
