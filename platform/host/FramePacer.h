#pragma once

#include <cstdint>
#include <functional>

namespace lumbrix {

// Holds the frame loop to the display's refresh rate where presenting does not: the software
// device and a GL without vertical sync (Xvfb) would otherwise draw flat out on every core.
// Where presenting does wait for the display, the pacer stands aside, so the two never beat
// against each other and vertical sync keeps the pace it has.
class FramePacer {
public:
    using Clock = std::function<int64_t()>;       // monotonic nanoseconds
    using Sleep = std::function<void(int64_t)>;   // nanoseconds
    static constexpr int UnknownRefreshRate = 60; // Hz, when the display does not say

    explicit FramePacer(int refreshRate = 0, Clock clock = {}, Sleep sleep = {});

    // The display's refresh rate in Hz; 0 or less (unknown) means 60.
    void SetRefreshRate(int hertz);
    int64_t PeriodNanos() const { return period_; }

    // How long the last present took; presents that block for half the period or more
    // means the device waits for the display itself.
    void Presented(int64_t nanos);
    bool PresentPaces() const { return presentAverage_ * 2 >= period_; }

    // Called once per frame: sleeps until one period after the previous frame's slot. A frame
    // that came late starts a new schedule instead of making the next frames hurry.
    void Wait();
    // Forgets the schedule (after a pause in which frames were not paced by Wait).
    void Restart() { scheduled_ = false; }

    // Everything Wait has slept so far, and how often it was called.
    int64_t SleptNanos() const { return slept_; }
    int64_t Waits() const { return waits_; }

private:
    Clock clock_;
    Sleep sleep_;
    int64_t period_ = 0;
    int64_t slot_ = 0;
    bool scheduled_ = false;
    int64_t presentAverage_ = 0;
    int64_t slept_ = 0;
    int64_t waits_ = 0;
};

} // namespace lumbrix
