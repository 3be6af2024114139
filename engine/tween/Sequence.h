#pragma once

#include "engine/tween/TweenObject.h"

#include <vector>

namespace tarvel2d {

// Steps played one after another; a finished step hands no surplus time to the next.
class Sequence : public ICompletableTween {
public:
    Sequence();

    void Update(float dt) override;
    void Clean() override;
    void Reset() override;
    bool Finished() const override { return index_ >= steps_.size(); }

    DisposableBase* Target() const { return target_; }
    void SetTarget(DisposableBase* target) { target_ = target; }

    // Appends a pooled step of that duration on this sequence's target.
    Sequence& Add(float duration);
    // Appends any tween as a step; the sequence frees it with itself.
    Sequence& Add(ITween* step);
    // The last step; ArgumentOutOfRangeException without steps, std::bad_cast when it is no TweenObject.
    TweenObject& LastTween();

    template <typename TValue>
    Sequence& Tween(const GetSetValue<TValue>& property, TValue to, EaseFunction ease = {}) {
        LastTween().Tween(property, to, std::move(ease));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> action) override;
    Sequence& OnComplete(std::function<void(DisposableBase*)> action);

    const std::vector<ITween*>& Steps() const { return steps_; }
    std::size_t Index() const { return index_; }

private:
    std::vector<ITween*> steps_;
    DisposableBase* target_ = nullptr;
    std::size_t index_ = 0;
};

} // namespace tarvel2d
