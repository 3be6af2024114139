/*
 * A pair of two values of one type, with equality, printing as (First, Second), and a std::hash so
 * pairs can key unordered containers.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>

namespace tarvel2d {

template <typename T> struct Pair {
    T First{};
    T Second{};

    friend bool operator==(const Pair& a, const Pair& b) {
        return a.First == b.First && a.Second == b.Second;
    }
    friend bool operator!=(const Pair& a, const Pair& b) { return !(a == b); }

    friend std::ostream& operator<<(std::ostream& os, const Pair& p) {
        return os << '(' << p.First << ", " << p.Second << ')';
    }
};

} // namespace tarvel2d

template <typename T> struct std::hash<tarvel2d::Pair<T>> {
    std::size_t operator()(const tarvel2d::Pair<T>& p) const noexcept {
        // Only First is multiplied before the xor, so swapping the fields generally changes the
        // hash.
        return std::hash<T>()(p.First) * 397u ^ std::hash<T>()(p.Second);
    }
};
