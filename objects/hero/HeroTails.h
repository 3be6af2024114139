#pragma once

#include "engine/util/Vector2.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

class BlackTail;
class HeroBodyClip;
class HeroTail;

// What the hero draws behind it: the ribbon of the light styles, swung by its motion, or the trails
// of the dark styles (a new one each life or teleport, the old ones left behind to age out).
class HeroTails {
public:
    // The hero owns this part and outlives it.
    explicit HeroTails(HeroBodyClip& hero) : hero_(hero) {}

    // Trails for the dark styles (the first one started), else the ribbon in the container.
    void Create(tarvel2d::Node& container, bool trails, bool white);

    // A new trail following the body (dark styles).
    void StartBlackTail();
    // The newest trail lets go of the body at head (physics units) and goes behind the level.
    void ReleaseNewestBlackTail(tarvel2d::Vector2 head);
    // Trails fade, the ribbon shrinks away.
    void FadeTails();
    // A new life: the ribbon shown whole again.
    void Respawn();
    // The burst hides the ribbon.
    void HideRibbon();
    // A restart fades the ribbon out and hides it.
    void FadeOutRibbon();

    // The trails step (the hero updates them, not their parent); empty old ones go.
    void UpdateBlackTails(float dt);
    // The ribbon takes the motion of this update (angle of the velocity, radians).
    void SteerRibbon(bool onGround, float angle, float speed, bool sleeping);

    const std::shared_ptr<HeroTail>& Tail() const { return tail_; }
    const std::optional<std::vector<std::shared_ptr<BlackTail>>>& BlackTails() const { return blackTails_; }

private:
    HeroBodyClip& hero_;
    std::optional<std::vector<std::shared_ptr<BlackTail>>> blackTails_;
    std::shared_ptr<HeroTail> tail_;
};

} // namespace lumbrix
