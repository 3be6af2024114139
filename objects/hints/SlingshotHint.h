#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>

namespace lumbrix {

class TrampolineBodyClip;

// Teaches pulling the band: shown once the hero lands on a band nobody is dragging, gone for good
// at the next drag of it.
class SlingshotHint : public FadeHint {
public:
    // 300 level pixels.
    static constexpr float Reach = 10.0f;

    using FadeHint::FadeHint;

    const char* KindName() const override { return "SlingshotHint"; }
    void Init() override;
    // Finds the band under the hint and subscribes to its drags and the hero's touches.
    void Initialize();
    bool HasToHide() const override { return false; }
    // Looks for the band again each frame while there is none.
    void Update(float dt) override;
    void Restart() override;

    bool TouchShown() const { return touchShown_; }
    std::shared_ptr<TrampolineBodyClip> Trampoline() const { return trampoline_.lock(); }
    const HintSubscription& DragSubscription() const { return dragStarted_; }
    const HintSubscription& TouchSubscription() const { return heroTouched_; }

private:
    void OnHeroTouch();
    void OnStartDrag();

    std::weak_ptr<TrampolineBodyClip> trampoline_;
    HintSubscription dragStarted_;
    HintSubscription heroTouched_;
    bool touchShown_ = false;
    bool warned_ = false;
};

} // namespace lumbrix
