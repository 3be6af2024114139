#pragma once

#include <cstdint>

namespace lumbrix {

class BaloonBodyClip;

// The balloon's pull while it carries the hero: an upward acceleration that eases toward
// Acceleration(), weaker near the level's top (over twice the band near its right edge) and
// stronger with each rope on the balloon and the hero. The fall is held to 4.2 units a second, and
// slowed toward 1 near the top. Physics units and seconds.
class BaloonLift {
public:
    // The balloon owns the part and outlives it.
    explicit BaloonLift(BaloonBodyClip& balloon) : balloon_(balloon) {}
    BaloonLift(const BaloonLift&) = delete;
    BaloonLift& operator=(const BaloonLift&) = delete;

    // The upward acceleration with n ropes on the balloon and the hero together, at height y under
    // a level top at top (units per second squared).
    static float Acceleration(int32_t ropes, float y, float top, bool boosted);

    // One frame of carrying: the fall held, the pull eased and applied.
    void Update();
    // A new carry starts from no pull.
    void Reset() { lift_ = 0.0f; }
    float Value() const { return lift_; }

private:
    BaloonBodyClip& balloon_;
    float lift_ = 0.0f;
};

} // namespace lumbrix
