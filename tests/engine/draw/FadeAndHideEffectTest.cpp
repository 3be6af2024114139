/*
 * Checks FadeAndHideEffect, which fades a node between opacity 0 and a target through tweens on
 * the node's tweener and hides the node once it is off. The effect here fades over 1 s to 0.8.
 * SetOn switches at once, SetIsOn animates, and Run advances the tweens through UpdateNode.
 */
#include "engine/scene/effects/FadeAndHideEffect.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenObject.h"

#include <gtest/gtest.h>

using namespace tarvel2d;

namespace {

class FadeAndHideEffectTest : public testing::Test {
protected:
    FadeAndHideEffectTest() {
        effect_.SetStopPrevious(true);
        // Switching off at once starts each test with the node hidden at opacity 0.
        effect_.SetOn(false);
    }

    void Run(float seconds) { node_->UpdateNode(seconds); }

    std::shared_ptr<Node> node_ = std::make_shared<Node>();
    // effect_ is declared after node_, so it is constructed on a node that already exists.
    FadeAndHideEffect effect_{*node_, 1.0f, 0.8f};
};

TEST_F(FadeAndHideEffectTest, SwitchedOffAtOnceHidesWithOpacityZero) {
    EXPECT_FALSE(node_->Visible());
    EXPECT_EQ(node_->OpacityFloat(), 0.0f);
    EXPECT_FALSE(effect_.IsOn());
    effect_.SetOn(true);
    EXPECT_TRUE(node_->Visible());
    EXPECT_FLOAT_EQ(node_->OpacityFloat(), 0.8f);
}

TEST_F(FadeAndHideEffectTest, FadesInFromZeroAndOutBeforeHiding) {
    // The node turns visible at once but starts the fade-in at opacity 0.
    effect_.SetIsOn(true);
    EXPECT_TRUE(node_->Visible());
    EXPECT_EQ(node_->OpacityFloat(), 0.0f);
    Run(0.5f);
    // Opacity rises linearly: half the 1 s fade gives half of 0.8.
    EXPECT_NEAR(node_->OpacityFloat(), 0.4f, 1e-5f);
    Run(0.6f);
    // 0.6 s more runs past the end, and the opacity stops at the 0.8 target.
    EXPECT_FLOAT_EQ(node_->OpacityFloat(), 0.8f);

    effect_.SetIsOn(false);
    Run(0.5f);
    EXPECT_TRUE(node_->Visible()); // still fading
    EXPECT_NEAR(node_->OpacityFloat(), 0.4f, 1e-5f);
    Run(0.6f);
    // Only the end of the fade-out hides the node and sets opacity to 0.
    EXPECT_FALSE(node_->Visible());
    EXPECT_EQ(node_->OpacityFloat(), 0.0f);
}

TEST_F(FadeAndHideEffectTest, SettingTheSameStateStartsNoTween) {
    effect_.SetIsOn(false);
    EXPECT_EQ(node_->GetTweener().Count(), 0);
    effect_.SetIsOn(true);
    // A real change of state starts one tween; setting the state it already has starts none.
    EXPECT_EQ(node_->GetTweener().Count(), 1);
    effect_.SetIsOn(true);
    EXPECT_EQ(node_->GetTweener().Count(), 1);
}

TEST_F(FadeAndHideEffectTest, SwitchingOnDuringAFadeOutCancelsTheHide) {
    effect_.SetIsOn(true);
    Run(1.1f);
    node_->GetTweener().Start(5.0f); // an unrelated tween on the same node
    effect_.SetIsOn(false);
    EXPECT_EQ(node_->GetTweener().Count(), 1); // the unrelated tween was ended too
    Run(0.5f);
    effect_.SetIsOn(true);
    // Switching on during the fade-out restarts the fade-in from 0.
    EXPECT_EQ(node_->OpacityFloat(), 0.0f);
    // Twelve steps of 0.1 s outlast both the 0.5 s left of the cancelled fade-out and the full
    // fade-in, so a leftover hide would show up as an invisible node.
    for (int i = 0; i < 12; ++i) {
        Run(0.1f);
        EXPECT_TRUE(node_->Visible()) << i;
    }
    EXPECT_FLOAT_EQ(node_->OpacityFloat(), 0.8f);
}

TEST_F(FadeAndHideEffectTest, WithoutStopPreviousOtherTweensRunOn) {
    auto node = std::make_shared<Node>();
    FadeAndHideEffect effect(*node, 1.0f, 1.0f);
    node->GetTweener().Start(5.0f);
    effect.SetIsOn(true);
    // The unrelated 5 s tween and the fade-in run side by side.
    EXPECT_EQ(node->GetTweener().Count(), 2);
}

} // namespace
