#pragma once

#include "world/LumbrixBodyClip.h"

#include <cstdint>
#include <memory>

namespace lumbrix {

// A game object whose view slowly breathes: each frame its vertical scale swings about 1 by the
// amplitude, and the horizontal scale follows it (times Direction). The view starts at a random
// whole number of degrees.
class RotatableBodyClip : public LumbrixBodyClip {
public:
    // Draws the amplitude, the speed and the phase, then the view's rotation, in that order.
    RotatableBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                      std::shared_ptr<Hashtable> config);

    void Update(float dt) override;

    float WobbleAmplitude() const { return wobbleAmplitude_; }
    // Radians per frame.
    float WobbleSpeed() const { return wobbleSpeed_; }
    float WobblePhase() const { return wobblePhase_; }
    bool WobbleStopped() const { return wobbleStopped_; }
    void SetWobbleStopped(bool stopped) { wobbleStopped_ = stopped; }
    int32_t Direction() const { return direction_; }
    void SetDirection(int32_t direction) { direction_ = direction; }

private:
    float wobbleAmplitude_ = 0.0f;
    float wobbleSpeed_ = 0.0f;
    float wobblePhase_ = 0.0f;
    bool wobbleStopped_ = false;
    int32_t direction_ = 1;
};

} // namespace lumbrix
