#include "engine/tween/IntervalTweenBase.h"

#include "engine/util/Exceptions.h"

#include <algorithm>

namespace tarvel2d {

void IntervalTweenBase::Update(float dt) {
    if (!started_) {
        started_ = true;
        Start();
    }
    elapsed_ += dt;
    // A step without length is over at once; dividing by it would write NaN into the properties.
    const float ratio = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    UpdateRatio(std::min(ratio, 1.0f));
    if (ratio >= 1.0f) {
        finished_ = true;
        Finish();
    }
}

void IntervalTweenBase::Finish() {
    // Each action leaves the queue before it runs, so an action may add more or clean the tween.
    while (!completionActions_.empty()) {
        auto action = std::move(completionActions_.front());
        completionActions_.pop_front();
        action();
    }
}

ICompletableTween& IntervalTweenBase::OnComplete(std::function<void()> action) {
    if (!action) {
        throw ArgumentNullException("action");
    }
    completionActions_.push_back(std::move(action));
    return *this;
}

void IntervalTweenBase::Reset() {
    started_ = false;
    finished_ = false;
    elapsed_ = 0.0f;
}

void IntervalTweenBase::Clean() {
    completionActions_.clear();
    Reset();
}

} // namespace tarvel2d
