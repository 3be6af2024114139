#pragma once

#include <functional>
#include <utility>

namespace tarvel2d {

// Wraps a three-way comparison function (negative, zero or positive).
template <typename T> class ComparisonComparer {
public:
    using Comparison = std::function<int(const T&, const T&)>;

    explicit ComparisonComparer(Comparison comparison) : comparison_(std::move(comparison)) {}

    int Compare(const T& a, const T& b) const { return comparison_(a, b); }

private:
    Comparison comparison_;
};

} // namespace tarvel2d
