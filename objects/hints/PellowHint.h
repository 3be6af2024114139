#pragma once

#include "objects/hints/FadeHint.h"

#include <memory>

namespace lumbrix {

class BaloonBodyClip;

// Teaches the balloon friend: shown on the timer with a quick fade-in and small black text, faded
// out for good when the balloon takes the hero.
class PellowHint : public FadeHint {
public:
    PellowHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
               std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config);
    ~PellowHint() override;

    const char* KindName() const override { return "PellowHint"; }
    void Init() override;
    float FadeInTime() const override { return 0.5f; }
    bool HasToHide() const override { return false; }
    void Update(float dt) override;
    void Restart() override;

    void OnLinked();

    std::shared_ptr<BaloonBodyClip> Balloon() const { return balloon_.lock(); }

private:
    std::weak_ptr<BaloonBodyClip> balloon_;
    tarvel2d::Action onLinked_;
};

} // namespace lumbrix
