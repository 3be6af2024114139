/*
 * Reads each touched object's priority and distance once, then orders the candidates with Before
 * through a stable insertion sort.
 */
#include "world/ClickableComparer.h"

#include "world/BodyClip.h"
#include "world/capabilities/IClickable.h"

#include <cmath>

namespace lumbrix {

ClickableComparer::Candidate ClickableComparer::Measure(std::shared_ptr<BodyClip> object,
                                                        IClickable& clickable) const {
    Candidate candidate;
    candidate.Priority = clickable.Priority(point_);
    candidate.Distance = clickable.TouchDistance(point_);
    candidate.Clickable = &clickable;
    candidate.Object = std::move(object);
    return candidate;
}

bool ClickableComparer::Before(const Candidate& a, const Candidate& b) {
    // A higher priority wins outright; for example, priority 2 comes before 1 whatever their
    // distances.
    if (a.Priority != b.Priority)
        return a.Priority > b.Priority;
    // NaN distances tie with everything.
    if (!(std::abs(a.Distance - b.Distance) >= DistanceTolerance))
        return false;
    return a.Distance < b.Distance;
}

void ClickableComparer::Sort(std::vector<Candidate>& candidates) {
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        std::size_t j = i;
        // Moves a candidate left only while it is strictly before its neighbour, so ties stay in
        // place.
        while (j > 0 && Before(candidates[j], candidates[j - 1])) {
            std::swap(candidates[j], candidates[j - 1]);
            --j;
        }
    }
}

} // namespace lumbrix
