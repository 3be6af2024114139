#pragma once

#include "engine/animation/IAnimatedNode.h"
#include "engine/util/EventSender.h"
#include "objects/eyes/EyeBase.h"

#include <cstdint>
#include <vector>

namespace lumbrix {

// An eye that plays a random animation of its table every 3 to 10 seconds, and any animation its
// owner asks for. AnimationEnded is sent when an animation's clip runs out.
class RandomAnimationEye : public EyeBase {
public:
    explicit RandomAnimationEye(LevelScene* game);
    ~RandomAnimationEye() override;

    // Appends "Black" in the dark eye styles.
    std::string ProcessName(const std::string& name) const override;
    virtual const std::vector<EyeAnimation>& Animations() const;
    // A wait of 3 + 7r seconds on the eye's own tweener, then Animate.
    virtual void ScheduleAnimation();
    // Unforced, nothing while an animation runs; forced, the running one ends first.
    virtual void PlayAnimation(const EyeAnimation& animation, bool force);
    void EndAnimation();
    void Animate();

    bool HasAnimations() const { return !Animations().empty(); }
    // The level is in the white style; false without a level.
    bool IsWhite() const;
    // The level is in the black or white style or its chapter index is 6; false without a level.
    bool BlackEye() const;

    tarvel2d::EventSender<>& AnimationEnded() { return animationEnded_; }
    bool ResetViewAfterAnimation() const { return resetViewAfterAnimation_; }
    void SetResetViewAfterAnimation(bool value) { resetViewAfterAnimation_ = value; }
    bool RandomAnimationsEnabled() const { return randomAnimationsEnabled_; }
    void SetRandomAnimationsEnabled(bool value) { randomAnimationsEnabled_ = value; }
    bool IsAnimating() const { return isAnimating_; }

    // The table shared by the eyes that keep it.
    static const std::vector<EyeAnimation>& DefaultAnimations();

protected:
    void Init() override;
    virtual void OnAnimation(const EyeAnimation& animation) {}

private:
    void OnClipEnd();

    tarvel2d::EventSender<> animationEnded_;
    tarvel2d::AnimationEndListener clipEndHandler_;
    // The node whose end the handler listens to.
    std::shared_ptr<tarvel2d::Node> listenedNode_;
    // Only the newest wait animates: a forced animation's end schedules its own wait.
    uint64_t waitGeneration_ = 0;
    bool resetViewAfterAnimation_ = true;
    bool randomAnimationsEnabled_ = true;
    bool isAnimating_ = false;
};

} // namespace lumbrix
