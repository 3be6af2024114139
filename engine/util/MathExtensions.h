/*
 * Picks one element of a span or vector at random, drawing its index from the shared Maths
 * generator. The vector form wraps the vector's storage in a span.
 */
#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

#include <span>
#include <vector>

namespace tarvel2d::MathExtensions {

// One item chosen uniformly by the shared generator.
template <typename T> const T& RandomItem(std::span<const T> items) {
    // An empty input throws, because Next(0) returns 0 and that index would be out of range.
    if (items.empty())
        throw IndexOutOfRangeException();
    return items[static_cast<std::size_t>(Maths::Next(static_cast<int>(items.size())))];
}

template <typename T> const T& RandomItem(const std::vector<T>& items) {
    return RandomItem(std::span<const T>(items));
}

} // namespace tarvel2d::MathExtensions
