#pragma once

#include "engine/util/Color.h"
#include "objects/eyes/RandomAnimationEye.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lumbrix {

// The hero's eye: a sound per animation, a cyan glow while energy arrives, and in the dark styles a
// black-eye white with its pupil drawn only inside it.
class HeroEye : public RandomAnimationEye {
public:
    explicit HeroEye(LevelScene* game);

    void Update(float dt) override;
    bool MaskEyeBall() const override { return BlackEye(); }
    float ViewRadius() const override { return 14.0f; }
    // The hit pupil takes the style's own name.
    std::string ProcessName(const std::string& name) const override;

    // Forced smile, pupil held vertically.
    void Smile();
    // A random sound of the animation's, at 0.3 for blinks and 0.75 otherwise; whether one played.
    bool TryPlaySound(const std::string& name);
    // The white's colour, when it is in the tree.
    void RefreshColor(tarvel2d::Color color);

    float BonusTime() const { return bonusTime_; }
    void SetBonusTime(float seconds) { bonusTime_ = seconds; }
    float Glow() const { return glow_; }
    bool ColourSettled() const { return colourSettled_; }
    // The hero points the eye along its velocity while true.
    bool FollowsVelocity() const { return followsVelocity_; }
    void SetFollowsVelocity(bool value) { followsVelocity_ = value; }

    static constexpr tarvel2d::Color GlowColor{143, 238, 255, 255};

protected:
    void Init() override;
    void CreateDefaultView() override;
    void RefreshLayout() override;
    void OnAnimation(const EyeAnimation& animation) override;

private:
    std::unordered_map<std::string, std::vector<std::string>> sounds_;
    float bonusTime_ = 0.0f;
    float glow_ = 0.0f;
    bool colourSettled_ = false;
    bool followsVelocity_ = true;
};

} // namespace lumbrix
