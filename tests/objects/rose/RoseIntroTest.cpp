/*
 * Plays the first level's rose intro and the rose's bloom rules on the headless level, stepping
 * 1/60 s frames and timing events from the fixture's log. The intro test follows the whole
 * timeline: the hidden hero, the head going down, the jump out of the puddle, the looks, and the
 * start of play. The skip test shows that a pause blocks skipping, and that otherwise a tap causes
 * a hard restart that rebuilds the level without the intro. The last two tests enter without the
 * intro and drive the FinalRose player directly to see how bonuses and wilting change its speed.
 */
#include "tests/objects/rose/RoseFixture.h"

#include "engine/animation/AnimationNode.h"
#include "widgets/Button.h"
#include "config/LumbrixConfig.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/ending/FinalRose.h"
#include "objects/ending/RoseBodyClip.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <numbers>

namespace lumbrix::test::rose {

TEST_F(RoseTest, TheIntroRunsItsTimelineAndThenPlayBegins) {
    // Sample 1002 is copied as file 0 with the intro pending, so the level takes it for the first
    // level.
    Run(1002, 0, true);
    auto rose = Object<RoseBodyClip>("rose");
    ASSERT_NE(rose, nullptr);
    std::shared_ptr<HeroBodyClip> hero = Level().Registry().One<HeroBodyClip>();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(rose->IntroPlaying());
    EXPECT_FALSE(rose->IntroFinished());
    EXPECT_FALSE(rose->Rose()->Visible());
    ASSERT_NE(rose->SkipButton(), nullptr);
    // In the pause button's column, its height mirrored.
    EXPECT_FLOAT_EQ(rose->SkipButton()->X(), Level().Hud().PauseButton()->X());
    EXPECT_FLOAT_EQ(rose->SkipButton()->Y(), LumbrixConfig::RootSize().Y - Level().Hud().PauseButton()->Y());
    EXPECT_TRUE(Level().Hud().RestartButtonHidden());
    EXPECT_FALSE(Level().HintsAllowed());
    ASSERT_NE(rose->Credits(), nullptr);

    // The intro prepares on the first step. Only after it are the hero's view and the energy
    // particles hidden.
    Frame();
    EXPECT_TRUE(rose->IntroPrepared());
    EXPECT_FALSE(hero->View()->Visible());
    EXPECT_FALSE(Level().Particles().EnergySystem->Visible());

    const std::optional<int> down = RunUntil("rose intro go down", 13.0f);
    ASSERT_TRUE(down);
    // Five steps of 2.5 s, each ending in the frame after its time.
    EXPECT_NEAR(*down, FrameAt(12.5f), 6);
    EXPECT_FALSE(rose->HeadLight()->Visible());
    EXPECT_TRUE(rose->HeadDown()->Visible());

    // The leaves fall into the puddle, then the hero jumps out of it.
    const std::optional<int> jump = RunUntil("rose intro hero jumps", 15.0f);
    ASSERT_TRUE(jump);
    EXPECT_TRUE(hero->View()->Visible());
    EXPECT_TRUE(hero->Clip()->Visible());
    // From the jump on, the hero has a dynamic body, so physics moves it.
    EXPECT_EQ(hero->Body()->GetType(), b2_dynamicBody);

    const std::optional<int> rosesLook = RunUntil("rose intro look at rose", 3.0f);
    ASSERT_TRUE(rosesLook);
    // 2.5 s after the jump is 150 frames, within three.
    EXPECT_NEAR(*rosesLook - *jump, FrameAt(2.5f), 3);
    // π/6 is a 30 degree look angle, and the eye stops following the velocity while it looks at
    // the rose.
    EXPECT_FLOAT_EQ(hero->Eye()->LookAngle(), std::numbers::pi_v<float> / 6.0f);
    EXPECT_FALSE(hero->Eye()->FollowsVelocity());

    // The bonuses appear 1.0 s later, and 0.5 s after that the hero looks at them.
    Frames(FrameAt(0.9f));
    EXPECT_FALSE(Level().Particles().EnergySystem->Visible());
    Frames(FrameAt(0.2f));
    EXPECT_TRUE(Level().Particles().EnergySystem->Visible());
    const std::optional<int> bonusLook = RunUntil("rose intro look at bonuses", 1.0f);
    ASSERT_TRUE(bonusLook);
    // 2.5 s to the look at the rose, plus 1.0 s, plus 0.5 s, gives 4.0 s after the jump.
    EXPECT_NEAR(*bonusLook - *jump, FrameAt(4.0f), 4);
    EXPECT_FLOAT_EQ(hero->Eye()->LookAngle(), 2.792527f);
    EXPECT_TRUE(rose->IntroFinished());
    EXPECT_TRUE(rose->Rose()->Visible());
    EXPECT_FALSE(Level().Hud().RestartButtonHidden());
    // Once the intro finishes, the head and the puddle have left the scene. Hints still stay off
    // until play begins.
    EXPECT_EQ(rose->HeadDown()->Parent(), nullptr);
    EXPECT_EQ(rose->Puddle()->Parent(), nullptr);
    EXPECT_FALSE(Level().HintsAllowed());

    const std::optional<int> play = RunUntil("rose intro play begins", 2.0f);
    ASSERT_TRUE(play);
    // Play begins 5.5 s after the jump, 1.5 s after the look at the bonuses. Hints come on, the
    // eye follows the velocity again and the body may rotate.
    EXPECT_NEAR(*play - *jump, FrameAt(5.5f), 5);
    EXPECT_TRUE(Level().HintsAllowed());
    EXPECT_TRUE(hero->Eye()->FollowsVelocity());
    EXPECT_FALSE(hero->Body()->IsFixedRotation());
    // The skip button faded and left.
    Frames(FrameAt(0.5f));
    EXPECT_EQ(rose->SkipButton()->Parent(), nullptr);
}

TEST_F(RoseTest, SkipIsIgnoredWhilePausedAndOtherwiseRebuildsTheLevelWithoutTheIntro) {
    Run(1002, 0, true);
    auto rose = Object<RoseBodyClip>("rose");
    ASSERT_NE(rose, nullptr);
    Seconds(1.0f);
    Level().SetPaused(true);
    // The skip is called directly while paused. Two frames later no hard restart has happened.
    rose->OnSkipClick();
    Frames(2);
    EXPECT_EQ(harness->HardRestarts(), 0);
    Level().SetPaused(false);

    Seconds(3.0f);
    // Tap presses for one frame and releases in the next, so the restart has already happened when
    // it returns.
    Tap(*rose->SkipButton());
    EXPECT_EQ(harness->HardRestarts(), 1);
    EXPECT_EQ(Count("restart hard"), 1);
    // The rose is looked up again because the rebuild replaced the builder's objects.
    auto rebuilt = Object<RoseBodyClip>("rose");
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt, rose);
    EXPECT_TRUE(rebuilt->IntroFinished());
    EXPECT_FALSE(rebuilt->IntroPlaying());
    EXPECT_EQ(rebuilt->SkipButton(), nullptr);
    EXPECT_EQ(rebuilt->Credits(), nullptr);
    EXPECT_TRUE(rebuilt->Rose()->Visible());
    EXPECT_TRUE(Level().HintsAllowed());
    // The hero plays as in any level.
    EXPECT_TRUE(RunUntil("hero playing", 2.0f));
}

TEST_F(RoseTest, EachBonusSpeedsTheRoseUpOnlyBelowFrameThirty) {
    Run(1002, 0, false);
    auto rose = Object<RoseBodyClip>("rose");
    ASSERT_NE(rose, nullptr);
    ASSERT_TRUE(rose->IntroFinished());
    EXPECT_EQ(Level().Registry().BonusReceiver(), rose);
    struct Case {
        float Frame;
        float Speed;
        float After;
    };
    // Below frame 30 a bonus takes the speed to at least zero and adds 0.3: -1 gives 0.3, 0.3
    // gives 0.6 and 0.1 gives 0.4. At frames 30 and 45 the speed of 0.5 is left alone.
    const Case cases[] = {
        {0.5f, -1.0f, 0.3f}, {10.0f, 0.3f, 0.6f}, {29.0f, 0.1f, 0.4f},
        {30.0f, 0.5f, 0.5f}, {45.0f, 0.5f, 0.5f},
    };
    FinalRose& player = *rose->Rose();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frame);
        // GotoAndStop stops the player, yet after each bonus it must be running.
        player.GotoAndStop(c.Frame);
        player.SetSpeed(c.Speed);
        rose->ApplyBonus();
        EXPECT_FLOAT_EQ(player.Speed(), c.After);
        EXPECT_FALSE(player.Stoped());
    }
}

TEST_F(RoseTest, TheRoseWiltsFasterTheFurtherItBloomedDownToPlayingBackwards) {
    Run(1002, 0, false);
    auto rose = Object<RoseBodyClip>("rose");
    ASSERT_NE(rose, nullptr);
    Frame();
    FinalRose& player = *rose->Rose();
    player.GotoAndStop(30.0f);
    player.SetSpeed(0.0f);
    Frame();
    // One frame after the speed is set to zero at frame 30, it is -(1/60) / 20 × 30 = -0.025.
    EXPECT_NEAR(player.Speed(), -RoseFrame / 20.0f * 30.0f, 1e-5f);
    // About 1.5 a second at frame 30, and no lower than -1.
    Frames(FrameAt(0.5f) - 1);
    EXPECT_NEAR(player.Speed(), -0.75f, 0.05f);
    Seconds(3.0f);
    EXPECT_GE(player.Speed(), -1.03f);
    // After 3 s of wilting the frame is back below 30.
    EXPECT_LT(player.CurrentFrame(), 30.0f);
    // The parts follow the frame backwards and the light its 30th.
    EXPECT_NEAR(player.Light()->OpacityFloat(), std::min(player.CurrentFrame() / 30.0f, 1.0f), 0.05f);
}

} // namespace lumbrix::test::rose
