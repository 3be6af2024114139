#include "engine/FpsCounter.h"

namespace tarvel2d {

void FpsCounter::Update(float seconds) {
    ++count_;
    sum_ += seconds;
    if (count_ == frameWindow_) {
        CalculateFps();
    }
}

void FpsCounter::CalculateFps() {
    count_ = 0;
    // A window of zero-length steps measures as infinity, as float division gives.
    fps_ = static_cast<float>(frameWindow_) / sum_;
    sum_ = 0.0f;
}

} // namespace tarvel2d
