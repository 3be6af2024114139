#include "platform/host/FramePacer.h"

#include <chrono>
#include <thread>

namespace lumbrix {

FramePacer::FramePacer(int refreshRate, Clock clock, Sleep sleep)
    : clock_(std::move(clock)), sleep_(std::move(sleep)) {
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
    if (!sleep_) {
        sleep_ = [](int64_t nanos) { std::this_thread::sleep_for(std::chrono::nanoseconds(nanos)); };
    }
    SetRefreshRate(refreshRate);
}

void FramePacer::SetRefreshRate(int hertz) {
    period_ = 1'000'000'000 / (hertz > 0 ? hertz : UnknownRefreshRate);
}

void FramePacer::Presented(int64_t nanos) {
    // A running average over about eight frames: one slow present does not switch the pacer off.
    presentAverage_ += (nanos - presentAverage_) / 8;
}

void FramePacer::Wait() {
    ++waits_;
    const int64_t now = clock_();
    const int64_t next = slot_ + period_;
    if (PresentPaces() || !scheduled_ || now >= next) {
        slot_ = now;
        scheduled_ = true;
        return;
    }
    sleep_(next - now);
    slept_ += next - now;
    // The slot, not the moment the sleep ended: oversleeping does not add up over frames.
    slot_ = next;
}

} // namespace lumbrix
