#pragma once

#include "engine/util/Vector2.h"

#include <concepts>

namespace tarvel2d::ISizeNodeExtensions {

// A sized node's Size scaled by its scale vector, component by component.
template <typename SizeNode>
requires requires(const SizeNode& node) {
    { node.Size() } -> std::convertible_to<Vector2>;
    { node.ScaleVec() } -> std::convertible_to<Vector2>;
}
Vector2 ScaledSize(const SizeNode& node) {
    return Vector2(node.Size()) * Vector2(node.ScaleVec());
}

} // namespace tarvel2d::ISizeNodeExtensions
