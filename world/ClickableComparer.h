#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix {

class BodyClip;
class IClickable;

// Orders the objects under a touch: the higher priority first; at equal priority the nearer one,
// distances within 0.0001 of each other counting as equal.
class ClickableComparer {
public:
    static constexpr float DistanceTolerance = 0.0001f;

    // An object under the touch with its claim on the point, read once.
    struct Candidate {
        std::shared_ptr<BodyClip> Object;
        IClickable* Clickable = nullptr;
        int32_t Priority = 0;
        float Distance = 0.0f;
    };

    // The touch point, physics units.
    explicit ClickableComparer(tarvel2d::Vector2 point) : point_(point) {}

    tarvel2d::Vector2 Point() const { return point_; }
    // Reads the object's priority and touch distance at the point.
    Candidate Measure(std::shared_ptr<BodyClip> object, IClickable& clickable) const;

    // a goes before b.
    static bool Before(const Candidate& a, const Candidate& b);
    // An insertion sort: equal candidates keep their order. The tolerance makes "equal" not
    // transitive, which the standard sorts do not allow; this sort only ever compares neighbours.
    static void Sort(std::vector<Candidate>& candidates);

private:
    tarvel2d::Vector2 point_;
};

} // namespace lumbrix
