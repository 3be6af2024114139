/*
 * Plays its steps one at a time. Update drives only the step at index_ and moves on once that step
 * reports finished, so Finished holds when index_ passes the last step. Clean returns every step
 * to the tween pools.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenPools.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

Sequence::Sequence() {
    steps_.reserve(8);
}

void Sequence::Update(float dt) {
    if (Finished()) {
        return;
    }
    ITween* step = steps_[index_];
    step->Update(dt);
    // A completion action may have cleaned this sequence.
    if (steps_.empty()) {
        return;
    }
    if (step->Finished()) {
        ++index_;
    }
}

Sequence& Sequence::Add(float duration) {
    // The step takes the target set now; a later SetTarget does not reach steps already added.
    TweenObject* step = TweenPools::NewTweenObject(duration, target_);
    steps_.push_back(step);
    return *this;
}

Sequence& Sequence::Add(ITween* step) {
    if (step == nullptr) {
        throw ArgumentNullException("step");
    }
    steps_.push_back(step);
    return *this;
}

TweenObject& Sequence::LastTween() {
    if (steps_.empty()) {
        throw ArgumentOutOfRangeException("index",
                                          "Index was out of range. Must be non-negative and less than the "
                                          "size of the collection.");
    }
    auto* last = dynamic_cast<TweenObject*>(steps_.back());
    if (last == nullptr) {
        throw std::bad_cast();
    }
    return *last;
}

// Actions attach to the last step added, so they run when that step completes, which is the
// sequence's end only if no step follows.
Sequence& Sequence::OnComplete(std::function<void()> action) {
    LastTween().OnComplete(std::move(action));
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void(DisposableBase*)> action) {
    LastTween().OnComplete(std::move(action));
    return *this;
}

void Sequence::Reset() {
    index_ = 0;
    for (ITween* step : steps_) {
        step->Reset();
    }
}

void Sequence::Clean() {
    // Swap out first: freeing a step may reach back into this sequence.
    std::vector<ITween*> steps;
    steps.swap(steps_);
    for (ITween* step : steps) {
        TweenPools::Free(step);
    }
    steps.clear();
    // Swapping the emptied vector back keeps its capacity for the sequence's next use from the
    // pool.
    steps_.swap(steps);
    target_ = nullptr;
    index_ = 0;
}

} // namespace tarvel2d
