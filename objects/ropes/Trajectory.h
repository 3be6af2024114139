#pragma once

#include "engine/scene/effects/FadeAndHideEffect.h"
#include "objects/particles/ParticleSystem.h"

#include <optional>

namespace lumbrix {

class LevelScene;

// The dotted preview of a launch: seven dots along a falling arc from the node's origin, brightest in
// the middle. Its owner sets Angle (radians) and Power and shows or hides it (fading in over 0.5 s and
// out over 1.0 s).
class Trajectory : public ParticleSystem {
public:
    explicit Trajectory(const LevelScene& game);

    void Init() override;
    void Update(float dt) override;
    void Show();
    void Hide();

    float Angle() const { return angle_; }
    void SetAngle(float radians) { angle_ = radians; }
    float Power() const { return power_; }
    void SetPower(float power) { power_ = power; }

    static constexpr int DotCount = 7;
    // The opacity of dot i.
    static float DotOpacity(int index);

private:
    float angle_ = 0.0f;
    float power_ = 1.0f;
    std::optional<tarvel2d::FadeAndHideEffect> fadeIn_;
    std::optional<tarvel2d::FadeAndHideEffect> fadeOut_;
};

} // namespace lumbrix
