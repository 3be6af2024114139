#pragma once

#include <limits>
#include <vector>

namespace lumbrix {

struct Arrays {
    // The item with the highest score, or null for an empty list or one whose scores are all minus
    // infinity or NaN. Among equal scores the first wins.
    template <class T, class Argument, class Score>
    static const T* MaxItem(const std::vector<T>& items, Score&& score, const Argument& argument) {
        const T* best = nullptr;
        float bestScore = -std::numeric_limits<float>::infinity();
        for (const T& item : items) {
            const float s = score(item, argument);
            if (s > bestScore) {
                bestScore = s;
                best = &item;
            }
        }
        return best;
    }
};

} // namespace lumbrix
