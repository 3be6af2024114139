#pragma once

#include "engine/animation/IAnimatedNode.h"
#include "engine/input/TouchArguments.h"
#include "engine/util/Callback.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IBonusAcceptable.h"
#include "objects/devices/StickyBodyClip.h"

#include <memory>
#include <vector>

namespace tarvel2d {
class AnimationNode;
class IAnimatedNode;
class MovieClip;
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class Button;
class FinalRose;
class IntroPlayer;

// The first level's rose. Entered fresh, the level opens with its scripted intro under the opening
// credits: the light on the rose's head flickers out, the head droops, the leaves fall into a
// puddle, the hero jumps out of it, looks at the rose and at the energy, and play begins; a skip
// button restarts the level without the intro. Afterwards the rose receives the level's energy,
// blooms toward frame 30 with each arrival and slowly wilts again.
//
// Two-phase: the factory makes it, shares it, then calls Init().
class RoseBodyClip : public StickyBodyClip, public IBonusAcceptable {
public:
    static constexpr tarvel2d::Vector2 HeroJumpImpulse{0.0f, 2.0f};
    // Pixels from the rose.
    static constexpr tarvel2d::Vector2 PuddleOffset{-80.0f, -1.0f};

    RoseBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                 std::shared_ptr<Hashtable> config);
    ~RoseBodyClip() override;

    // The view, the rose as the level's bonus receiver, and the intro when the level is entered fresh.
    void Init();

    void Update(float dt) override;
    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }
    void UpdatePosition() override;
    void UpdateRotation() override;

    // IBonusAcceptable.
    tarvel2d::Vector2 BonusTarget() override;
    void ApplyBonus() override;

    // The skip button: nothing while paused, else the level restarts (hard, without the intro).
    void OnSkipClick();

    const std::shared_ptr<FinalRose>& Rose() const { return rose_; }
    const std::shared_ptr<tarvel2d::Node>& View() const { return view_; }
    bool IntroPrepared() const { return introPrepared_; }
    bool IntroFinished() const { return introFinished_; }
    bool IntroPlaying() const { return introPlaying_; }
    const std::shared_ptr<Button>& SkipButton() const { return skipButton_; }
    const std::shared_ptr<IntroPlayer>& Credits() const { return credits_; }
    const std::shared_ptr<tarvel2d::AnimationNode>& HeadDown() const { return headDown_; }
    const std::shared_ptr<tarvel2d::Sprite>& HeadLight() const { return headLight_; }
    const std::shared_ptr<tarvel2d::AnimationNode>& Puddle() const { return puddle_; }
    const std::shared_ptr<tarvel2d::AnimationNode>& LeafMain() const { return leafMain_; }
    const std::shared_ptr<tarvel2d::AnimationNode>& Leaf1() const { return leaf1_; }

private:
    void PlayIntro();
    void PrepareIntro();
    void GoDown();
    void OnLeaf1Fall();
    void OnLeafMainEnd();
    void ShowPuddle();
    void OnPuddleEnd();
    void OnHeroJump();
    void LookAtRose();
    void LookAtBonuses();
    void FinishMovie();
    // Runs a member after delay seconds of level time, unless this rose is gone by then.
    void After(float delay, void (RoseBodyClip::*member)());
    // An end listener that calls a member while this rose lives.
    tarvel2d::AnimationEndListener EndCall(void (RoseBodyClip::*member)());
    void RemoveMovieParts();
    tarvel2d::Vector2 RosePosition() const;

    std::shared_ptr<tarvel2d::Node> view_;
    std::shared_ptr<FinalRose> rose_;
    std::shared_ptr<Button> skipButton_;
    tarvel2d::Callback<tarvel2d::TouchArguments> skipHandler_;
    std::shared_ptr<IntroPlayer> credits_;
    std::shared_ptr<tarvel2d::MovieClip> stem_;
    std::shared_ptr<tarvel2d::Sprite> headLight_;
    std::shared_ptr<tarvel2d::Sprite> headBack_;
    std::shared_ptr<tarvel2d::AnimationNode> headFront_;
    std::shared_ptr<tarvel2d::AnimationNode> headDown_;
    std::shared_ptr<tarvel2d::AnimationNode> leafMain_;
    std::shared_ptr<tarvel2d::MovieClip> leafMainMovie_;
    std::shared_ptr<tarvel2d::AnimationNode> leaf1_;
    std::shared_ptr<tarvel2d::AnimationNode> leaf2_;
    std::shared_ptr<tarvel2d::AnimationNode> puddle_;
    std::vector<std::shared_ptr<tarvel2d::Node>> droopParts_;
    tarvel2d::AnimationEndListener leafMainEnd_;
    tarvel2d::AnimationEndListener puddleEnd_;
    bool introPrepared_ = false;
    bool introFinished_ = false;
    bool introPlaying_ = false;
    bool introPreparePending_ = false;
};

} // namespace lumbrix
