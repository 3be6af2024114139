#pragma once

#include "engine/tween/ITween.h"

#include <deque>
#include <functional>

namespace tarvel2d {

// One timed step: it starts on its first update, runs its ratio from 0 to 1 over its duration,
// then finishes and runs its completion actions.
class IntervalTweenBase : public ICompletableTween {
public:
    void Update(float dt) override;
    void Clean() override;
    void Reset() override;
    bool Finished() const override { return finished_; }
    ICompletableTween& OnComplete(std::function<void()> action) override;

    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    float Elapsed() const { return elapsed_; }
    bool Started() const { return started_; }

protected:
    virtual void Start() {}
    virtual void UpdateRatio(float ratio) {}
    virtual void Finish();

private:
    std::deque<std::function<void()>> completionActions_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace tarvel2d
