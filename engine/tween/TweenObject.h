#pragma once

#include "engine/tween/EaseFunction.h"
#include "engine/tween/IntervalTweenBase.h"
#include "engine/tween/Setters.h"

#include <deque>
#include <functional>
#include <vector>

namespace tarvel2d {

// One timed step driving any number of value setters of one target.
class TweenObject : public IntervalTweenBase {
public:
    TweenObject();

    DisposableBase* Target() const { return target_; }
    void SetTarget(DisposableBase* target) { target_ = target; }

    // Adds a setter from the pools that moves the property to `to` over this step.
    template <typename TValue>
    TweenObject& Tween(const GetSetValue<TValue>& property, TValue to, EaseFunction ease = {}) {
        setters_.push_back(
            Setters::New<TValue>(target_, property, to, EasingData::NewOrNull(std::move(ease))));
        return *this;
    }

    // Set to their end value once, at the first update.
    void AddStartSetter(ValueSetter* setter) { startSetters_.push_back(setter); }
    // Set to their end value once, when the step finishes.
    void AddEndSetter(ValueSetter* setter) { endSetters_.push_back(setter); }

    TweenObject& OnComplete(std::function<void()> action) override;
    // The action receives the target when the step finishes.
    virtual TweenObject& OnComplete(std::function<void(DisposableBase*)> action);

    void Clean() override;

    std::size_t SetterCount() const { return setters_.size(); }

protected:
    void Start() override;
    void UpdateRatio(float ratio) override;
    void Finish() override;

private:
    static void FreeAll(std::vector<ValueSetter*>& setters);

    DisposableBase* target_ = nullptr;
    std::vector<ValueSetter*> setters_;
    std::vector<ValueSetter*> startSetters_;
    std::vector<ValueSetter*> endSetters_;
    std::deque<std::function<void(DisposableBase*)>> objectCompletionActions_;
};

} // namespace tarvel2d
