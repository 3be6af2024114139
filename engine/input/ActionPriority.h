#pragma once

#include "engine/util/Callback.h"

#include <cstdint>

namespace tarvel2d {

// A back handler: its action and priority. Sequence is the registration number, so handlers of
// equal priority keep the order in which they were added.
struct ActionPriority {
    tarvel2d::Action Action;
    int Priority = 0;
    int64_t Sequence = 0;

    // Ascending priority (as floats), then registration order.
    static int Compare(const ActionPriority& a, const ActionPriority& b) {
        const float pa = static_cast<float>(a.Priority);
        const float pb = static_cast<float>(b.Priority);
        if (pa != pb) {
            return pa < pb ? -1 : 1;
        }
        return a.Sequence < b.Sequence ? -1 : (a.Sequence > b.Sequence ? 1 : 0);
    }

    friend bool operator==(const ActionPriority& a, const ActionPriority& b) {
        return a.Action == b.Action && a.Priority == b.Priority && a.Sequence == b.Sequence;
    }
};

} // namespace tarvel2d
