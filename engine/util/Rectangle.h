/*
 * An integer rectangle given by its corner and size, with memberwise equality, a text form, and a
 * hash that lets it key unordered containers.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

namespace tarvel2d {

struct Rectangle {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const Rectangle& a, const Rectangle& b) = default;

    std::size_t GetHashCode() const {
        auto h = [](std::int32_t v) { return std::hash<std::int32_t>()(v); };
        // Folds the four field hashes in order, multiplying by 397 before each xor, so equal
        // values in different fields hash differently.
        return ((h(X) * 397 ^ h(Y)) * 397 ^ h(Width)) * 397 ^ h(Height);
    }

    friend std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
        return os << "{X:" << r.X << " Y:" << r.Y << " Width:" << r.Width << " Height:" << r.Height << '}';
    }
};

} // namespace tarvel2d

template <> struct std::hash<tarvel2d::Rectangle> {
    std::size_t operator()(const tarvel2d::Rectangle& r) const noexcept { return r.GetHashCode(); }
};
