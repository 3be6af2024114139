#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IVectorPositionProvider.h"

#include <memory>
#include <vector>

namespace tarvel2d {
class MovieClip;
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class FlowerEye;
class SpikesFlowerSprite;

// The carnivorous flower: a ring of teeth (the view's movie) on a stem with an eye. A hero or a
// balloon that may die touching the open flower is drawn into its mouth; the teeth close (the
// movie forward at speed 1.5), stay shut 1 s, then open again (backwards) and spit out the
// victim's eye, smaller for a balloon. While the teeth move or are not back at frame 0, nothing
// more is eaten.
//
// Two-phase: the factory makes it, then Init() swaps the view for the style's clip and makes the
// back node with the shadow and the stem. The eye is made on the first update on stage.
class SpikesFlowerBodyClip : public LumbrixBodyClip, public IVectorPositionProvider {
public:
    // The eye's place in the back node, pixels.
    static constexpr tarvel2d::Vector2 HeadOffset{0.0f, 30.0f};
    // The radius of the dead eye (pixels) before its scale.
    static constexpr float DeadEyeRadius = 16.0f;

    using LumbrixBodyClip::LumbrixBodyClip;
    ~SpikesFlowerBodyClip() override;

    // An InvalidDataException when the view is not a movie clip.
    virtual void Init();

    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }
    void Update(float dt) override;
    void UpdatePosition() override;
    void UpdateRotation() override;
    tarvel2d::Vector2 PositionVec() const override { return LumbrixBodyClip::PositionVec(); }
    // Eats on any contact report while open.
    void OnCollisionPoint(b2Body* other, b2Contact* contact) override;

    // The steps of a swallow.
    void OnCloseEnd();
    void Open();
    void CreateEye();
    void CreateDeadEye();

    // Open and waiting: the movie stopped at frame 0.
    bool CanEat() const;
    // The size of the dead eye for the victim: 0.7 for a balloon, else 1.
    static float DeadEyeScale(bool balloon);

    std::shared_ptr<BodyClip> Victim() const { return victim_.lock(); }
    tarvel2d::MovieClip* Movie() const { return movie_; }
    const std::shared_ptr<tarvel2d::Node>& BackNode() const { return backNode_; }
    const std::shared_ptr<SpikesFlowerSprite>& Neck() const { return neck_; }
    const std::shared_ptr<FlowerEye>& Eye() const { return eye_; }
    const std::shared_ptr<tarvel2d::Sprite>& Head() const { return head_; }
    // The dead eyes still in the level, newest last; each goes 2.3 s after it was spat out.
    const std::vector<std::shared_ptr<BodyClip>>& DeadEyes() const { return deadEyes_; }

private:
    void Eat(const std::shared_ptr<BodyClip>& victim);
    void PruneDeadEyes();

    std::shared_ptr<tarvel2d::Node> view_;
    tarvel2d::MovieClip* movie_ = nullptr;
    std::shared_ptr<tarvel2d::Node> backNode_;
    std::shared_ptr<tarvel2d::Sprite> shadow_;
    std::shared_ptr<SpikesFlowerSprite> neck_;
    std::shared_ptr<FlowerEye> eye_;
    std::shared_ptr<tarvel2d::Sprite> head_;
    std::weak_ptr<BodyClip> victim_;
    bool victimIsBalloon_ = false;
    // Kept to remove by identity.
    tarvel2d::AnimationEndListener closeEndHandler_;
    bool closeSubscribed_ = false;
    std::vector<std::shared_ptr<BodyClip>> deadEyes_;
};

} // namespace lumbrix
