/*
 * Runs one timed tween step over a target. The value setters are started together, driven by the
 * eased ratio on each update, and released through the tween pools on Clean. The step also holds
 * two kinds of one-off setters: start setters write their end value at the first update, and end
 * setters write theirs when the step finishes. Completion actions that take the target run after
 * the base class's finish, in the order they were added.
 */
#include "engine/tween/TweenObject.h"

#include "engine/tween/TweenPools.h"

#include "engine/util/Exceptions.h"

namespace tarvel2d {

// Reserves room for typical setter counts, so adding the first few setters does not reallocate.
TweenObject::TweenObject() {
    setters_.reserve(8);
    startSetters_.reserve(4);
    endSetters_.reserve(4);
}

// Forwards to the base class and returns the derived type, so chained calls such as Tween can
// follow.
TweenObject& TweenObject::OnComplete(std::function<void()> action) {
    IntervalTweenBase::OnComplete(std::move(action));
    return *this;
}

// An empty function is rejected here rather than failing later when Finish calls it.
TweenObject& TweenObject::OnComplete(std::function<void(DisposableBase*)> action) {
    if (!action) {
        throw ArgumentNullException("action");
    }
    objectCompletionActions_.push_back(std::move(action));
    return *this;
}

// Start values are captured from the target before any start setter writes, so a start setter
// never changes another setter's captured start value.
void TweenObject::Start() {
    for (std::size_t i = 0; i < setters_.size(); ++i) {
        setters_[i]->Start();
    }
    for (std::size_t i = 0; i < startSetters_.size(); ++i) {
        startSetters_[i]->SetTarget();
    }
}

void TweenObject::UpdateRatio(float ratio) {
    // By index: a setter may end up cleaning this tween.
    for (std::size_t i = 0; i < setters_.size(); ++i) {
        setters_[i]->SetValue(ratio);
    }
}

// End setters write first, then the base class finishes, then the target actions run.
void TweenObject::Finish() {
    for (std::size_t i = 0; i < endSetters_.size(); ++i) {
        endSetters_[i]->SetTarget();
    }
    IntervalTweenBase::Finish();
    // Each action is popped before it is called. An action queued by another action still runs in
    // this loop. An action that cleans the tween empties the queue, which stops the loop.
    while (!objectCompletionActions_.empty()) {
        auto action = std::move(objectCompletionActions_.front());
        objectCompletionActions_.pop_front();
        action(target_);
    }
}

// Goes through TweenPools::FreeSetter, so inside a walk the setters return to their pool only when
// the walk ends.
void TweenObject::FreeAll(std::vector<ValueSetter*>& setters) {
    for (ValueSetter* setter : setters) {
        TweenPools::FreeSetter(setter);
    }
    setters.clear();
}

// Drops the queued target actions unrun and gives all three setter lists back before clearing the
// target.
void TweenObject::Clean() {
    IntervalTweenBase::Clean();
    objectCompletionActions_.clear();
    FreeAll(startSetters_);
    FreeAll(endSetters_);
    FreeAll(setters_);
    target_ = nullptr;
}

} // namespace tarvel2d
