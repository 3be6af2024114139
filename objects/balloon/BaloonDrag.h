#pragma once

#include "engine/util/Vector2.h"

namespace tarvel2d {
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class BaloonBodyClip;

// A finger pulling the balloon's tail. A touch takes the tail's end when it begins within GrabRadius
// of it, unless the balloon let the hero go less than GrabCooldownTime ago; the end then chases the
// finger, kept within DragReach of the balloon, and the balloon takes the hero when the finger
// brings the end onto a hero within LinkReach. Physics units and seconds.
class BaloonDrag {
public:
    // The balloon owns the part and outlives it.
    explicit BaloonDrag(BaloonBodyClip& balloon) : balloon_(balloon) {}
    BaloonDrag(const BaloonDrag&) = delete;
    BaloonDrag& operator=(const BaloonDrag&) = delete;

    // Whether the touch, beginning at point, takes the tail's end.
    bool Grab(tarvel2d::Touch& touch, tarvel2d::Vector2 point);
    // The touch ended: when it is the finger's, the end is let go.
    void End(const tarvel2d::Touch& touch);
    // No finger: the end, if dragged, springs back.
    void Stop();
    // The end follows the finger, if there is one, and links on the hero.
    void Update();
    // The cool-down after a release runs down by dt.
    void CoolDown(float dt);
    // The hero was let go: no finger, and the end cannot be taken for GrabCooldownTime.
    void StartCooldown();
    // Back at the start: the end can be taken at once.
    void ResetCooldown() { cooldown_ = 0.0f; }

    // The touch's point in the level, in physics units.
    tarvel2d::Vector2 TouchPoint(const tarvel2d::Touch& touch) const;
    tarvel2d::Touch* Touch() const { return touch_; }
    float Cooldown() const { return cooldown_; }

private:
    BaloonBodyClip& balloon_;
    tarvel2d::Touch* touch_ = nullptr;
    float cooldown_ = 0.0f;
};

} // namespace lumbrix
