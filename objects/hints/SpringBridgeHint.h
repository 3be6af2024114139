#pragma once

#include "objects/hints/FadeHint.h"

#include <memory>

namespace lumbrix {

class SpringSuckerBodyClip;

// Teaches bouncing on a spring sucker that starts stuck: shown on the timer only when the sucker
// stuck by itself at load, faded out for good at the first bounce, sticking or pulling back in.
class SpringBridgeHint : public FadeHint {
public:
    using FadeHint::FadeHint;
    ~SpringBridgeHint() override;

    // 100 level pixels in physics units.
    static float Reach();

    const char* KindName() const override { return "SpringBridgeHint"; }
    void Init() override;
    bool HasToHide() const override { return false; }
    void Restart() override;

    void OnContact();
    void RemoveListeners();

    std::shared_ptr<SpringSuckerBodyClip> SpringSucker() const { return springSucker_.lock(); }

private:
    std::weak_ptr<SpringSuckerBodyClip> springSucker_;
    tarvel2d::Action onContact_;
};

} // namespace lumbrix
