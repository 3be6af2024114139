// The exit and the last level's exit: the hidden portal and its growth, completion by a live hero
// only and once, the quick-finish awards, the restart, and the last exit's pulse and hiding.
#include "tests/objects/exits/ExitFixture.h"

#include "objects/exits/EndLastLevelBodyClip.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/particles/Portal.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix::test {
namespace {

TEST_F(ExitTest, TheExitIsOnlyItsClosedPortalUntilShownThenThePortalGrowsFromZeroToOne) {
    // The exit sits at (30, 3.2) units, so its portal stands at 30 × 30 = 900 and 3.2 × 30 = 96
    // pixels, on the level's content node at layer 11 rather than under the exit's own view.
    Load(ExitLevel().Hero().Exit(30, 3.2f));
    auto exit = Object<EndLevelBodyClip>("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(Level().Registry().One<EndLevelBodyClip>(), exit);
    EXPECT_FALSE(exit->Clip()->Visible()) << "the exit's own view is hidden";

    const std::shared_ptr<Portal>& portal = exit->GetPortal();
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->Parent(), Level().ContentNode().get());
    EXPECT_EQ(portal->Layer(), 11);
    EXPECT_NEAR(portal->X(), 900.0f, 0.01f);
    EXPECT_NEAR(portal->Y(), 96.0f, 0.01f);
    EXPECT_EQ(portal->ScaleVec(), tarvel2d::Vector2(1.3f, 1.3f));
    // After the first frame, the portal is still closed (scale 0) and hidden.
    Steps(1);
    EXPECT_EQ(portal->CurrentScale(), 0.0f);
    EXPECT_FALSE(portal->Visible());

    // Shown half grown: it starts again from 0, visible at once, then 20 steps of 1/30 s reach 1.
    portal->SetCurrentScale(0.5f);
    // ShowPortal resets the current scale to 0 even when the portal was already half grown, and
    // makes it visible at once.
    exit->ShowPortal();
    EXPECT_EQ(portal->CurrentScale(), 0.0f);
    EXPECT_EQ(portal->TargetScale(), 1.0f);
    EXPECT_TRUE(portal->Visible());
    // 19 updates of 1/30 s leave the portal short of 1, and the 20th lands on 1 within 1e-5.
    for (int i = 0; i < 19; ++i)
        portal->Update(1.0f / 30.0f);
    EXPECT_LT(portal->CurrentScale(), 1.0f);
    portal->Update(1.0f / 30.0f);
    EXPECT_NEAR(portal->CurrentScale(), 1.0f, 1e-5f);
}

TEST_F(ExitTest, TheLastExitBuiltIsTheLevelsExit) {
    // Two EndLevelBodyClip circles: the registry's single exit is the one that comes later in the
    // file.
    Load(ExitLevel().Hero().Circle("first", 20, 3.2f, 1, "EndLevelBodyClip").Exit(30, 3.2f));
    EXPECT_EQ(Level().Registry().One<EndLevelBodyClip>(), Object<EndLevelBodyClip>("exit"));
}

TEST_F(ExitTest, AnExitAfterTheHeroInTheFileIsStillShownAndGrowingAt1Point6Seconds) {
    Load(ExitLevel().Hero().Exit(30, 3.2f));
    auto exit = Object<EndLevelBodyClip>("exit");
    ASSERT_NE(exit, nullptr);
    // 100 frames at 1/60 s are about 1.67 s, just past the 1.6 s showing, so the portal is visible
    // but not yet fully grown.
    Steps(100);
    ASSERT_NE(exit->GetPortal(), nullptr);
    EXPECT_TRUE(exit->GetPortal()->Visible()) << "shown at 1.6 s";
    EXPECT_GT(exit->GetPortal()->CurrentScale(), 0.0f);
    EXPECT_LT(exit->GetPortal()->CurrentScale(), 1.0f) << "still growing";
    EXPECT_EQ(exit->GetPortal()->TargetScale(), 1.0f);
}

TEST_F(ExitTest, ALiveHeroCompletesTheLevelOnceIsDrawnInAndShrinksAndThePortalCloses) {
    Load(ExitLevel().Hero().Exit(30, 3.2f));
    auto exit = Object<EndLevelBodyClip>("exit");
    auto hero = Hero();
    ASSERT_TRUE(exit && hero);
    Steps(70);
    exit->ShowPortal();
    Steps(30);
    TakeEvents();

    // The hero is sent toward the exit's position in physics units, (30, 3.2), and the portal's
    // target drops to 0 so it closes.
    exit->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_TRUE(exit->Completed());
    EXPECT_TRUE(hero->MovingToTarget());
    EXPECT_NEAR(hero->Target().X, 30.0f, 1e-4f);
    EXPECT_NEAR(hero->Target().Y, 3.2f, 1e-4f);
    EXPECT_EQ(exit->GetPortal()->TargetScale(), 0.0f);

    // Bouncing off and on again, or touching it a second time, does nothing more.
    exit->OnCollisionEndPoint(hero->Body(), nullptr);
    exit->OnCollisionStartPoint(hero->Body(), nullptr);
    Steps(1);
    const std::vector<std::string> seen = TakeEvents();
    EXPECT_EQ(Count(seen, "exit completed"), 1);
    EXPECT_EQ(Count(seen, "sound end 0.5"), 1);

    // 40 frames at 1/60 s are about 0.67 s, past the 0.5 s the hero takes to shrink.
    Steps(40);
    EXPECT_NEAR(hero->Clip()->ScaleX(), 0.0f, 1e-3f) << "shrunk to nothing over 0.5 s";

    // A soft restart clears the completion only.
    const float scale = exit->GetPortal()->CurrentScale();
    // Restart clears only the completed flag: the portal's current scale and its closing target
    // stay as they were.
    exit->Restart();
    EXPECT_FALSE(exit->Completed());
    EXPECT_EQ(exit->GetPortal()->CurrentScale(), scale);
    EXPECT_EQ(exit->GetPortal()->TargetScale(), 0.0f);
}

TEST_F(ExitTest, AHeroThatIsRestartingOrMayNotHoldRopesPassesThroughTheExit) {
    Load(ExitLevel().Hero().Exit(30, 3.2f));
    auto exit = Object<EndLevelBodyClip>("exit");
    auto hero = Hero();
    ASSERT_TRUE(exit && hero);
    Steps(70);

    hero->SetSnotEnabled(false);
    exit->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_FALSE(exit->Completed());
    hero->SetSnotEnabled(true);

    hero->Restart();
    ASSERT_TRUE(hero->Restarting());
    exit->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_FALSE(exit->Completed());

    // Nor does anything that is not a hero.
    exit->OnCollisionStartPoint(Level().Builder()->GroundBody(), nullptr);
    EXPECT_FALSE(exit->Completed());
    Steps(1);
    EXPECT_EQ(Count(TakeEvents(), "exit completed"), 0);
}

// At 1/32 s a frame, times add up with no rounding, so 160 frames are exactly 5 s and 320 exactly
// 10 s. Rush hour needs a time of at most 5 s, whatever the stars. Fast perfect needs a time of at
// most 10 s and three stars.
TEST_F(ExitTest, QuickFinishesAwardRushHourUpToFiveSecondsAndFastPerfectUpToTenWithThreeStars) {
    struct Case {
        int Frames; // of 1/32 s, which add up exactly
        int Stars;
        bool RushHour;
        bool FastPerfect;
    };
    const Case cases[] = {
        {160, 0, true, false},  // exactly 5.0 s
        {161, 3, false, true},  // just after 5 s
        {320, 3, false, true},  // exactly 10.0 s
        {320, 2, false, false}, // two stars only
        {321, 3, false, false}, // just after 10 s
        {32, 3, true, true},    // 1 s, both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Frames << " frames, " << c.Stars << " stars");
        // Each case loads a fresh level, which discards the harness of the previous case.
        Load(ExitLevel().Hero().Exit(30, 3.2f), 0.03125f);
        Steps(c.Frames);
        for (int i = 0; i < c.Stars; ++i)
            Level().CollectStar();
        ASSERT_EQ(Level().LevelTime(), 0.03125f * static_cast<float>(c.Frames));
        TakeEvents();
        // The touch is made with no frame stepped, so the events taken come from the completion
        // alone.
        Object<EndLevelBodyClip>("exit")->OnCollisionStartPoint(Hero()->Body(), nullptr);
        const std::vector<std::string> seen = TakeEvents();
        EXPECT_EQ(Count(seen, "achievement rush_hour"), c.RushHour ? 1 : 0);
        EXPECT_EQ(Count(seen, "achievement fast_perfect"), c.FastPerfect ? 1 : 0);
        EXPECT_EQ(Count(seen, "exit completed"), 1);
    }
}

TEST_F(ExitTest, TheLastExitPulsesBetween1Point5And1Point9HidesAfterEightSecondsAndGrowsBackOnRestart) {
    Load(ExitLevel().Hero().Exit(30, 3.2f, "EndLastLevelBodyClip"));
    auto exit = Object<EndLastLevelBodyClip>("exit");
    auto hero = Hero();
    ASSERT_TRUE(exit && hero);
    Steps(70);
    exit->ShowPortal();
    Steps(30);
    TakeEvents();

    exit->OnCollisionStartPoint(hero->Body(), nullptr);
    const std::shared_ptr<Portal>& portal = exit->GetPortal();
    EXPECT_TRUE(exit->Pulsing());
    // Touching the last exit starts a pulse about 1.7 instead of closing the portal.
    EXPECT_FLOAT_EQ(portal->TargetScale(), 1.7f);
    EXPECT_EQ(portal->ScaleSpeed(), 0.1f);
    EXPECT_TRUE(hero->MovingToTarget());

    float lowest = 10.0f;
    float highest = 0.0f;
    // With 470 frames after the touch (about 7.83 s), the target stays within 1.7 ± 0.2; 20 more
    // frames (about 8.17 s) end the pulse and set the target to 0.
    for (int i = 0; i < 470; ++i) {
        Steps(1);
        lowest = std::min(lowest, portal->TargetScale());
        highest = std::max(highest, portal->TargetScale());
    }
    EXPECT_GE(lowest, 1.5f - 1e-5f);
    EXPECT_LE(highest, 1.9f + 1e-5f);
    EXPECT_GT(highest - lowest, 0.1f) << "the pulse moves";
    EXPECT_TRUE(exit->Pulsing()) << "still pulsing before 8 s";
    // Unlike the ordinary exit, the last exit does not shrink the hero.
    EXPECT_NEAR(hero->Clip()->ScaleX(), 1.0f, 0.2f) << "the hero is not shrunk";

    Steps(20);
    EXPECT_FALSE(exit->Pulsing());
    EXPECT_EQ(portal->TargetScale(), 0.0f);
    Steps(60);
    EXPECT_FALSE(portal->Visible()) << "shrunk away";

    // Restart reopens the portal to 1 at the slower speed of 0.05, and 45 frames bring it there;
    // the completion event was still heard only once in the whole run.
    exit->Restart();
    EXPECT_FALSE(exit->Completed());
    EXPECT_EQ(portal->TargetScale(), 1.0f);
    EXPECT_EQ(portal->ScaleSpeed(), 0.05f);
    Steps(45);
    EXPECT_NEAR(portal->CurrentScale(), 1.0f, 1e-4f);
    EXPECT_TRUE(portal->Visible());
    EXPECT_EQ(Count(TakeEvents(), "exit completed"), 1);
}

TEST_F(ExitTest, TheExitsViewBreathesAboutItsRandomAmplitude) {
    Load(ExitLevel().Hero().Exit(30, 3.2f));
    auto exit = Object<EndLevelBodyClip>("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_GE(exit->WobbleAmplitude(), 0.1f);
    EXPECT_LT(exit->WobbleAmplitude(), 0.25f);
    EXPECT_GE(exit->WobbleSpeed(), 0.02f);
    EXPECT_LT(exit->WobbleSpeed(), 0.05f);
    EXPECT_GE(exit->WobblePhase(), 0.0f);
    EXPECT_LT(exit->WobblePhase(), 6.2831855f);

    // A direction of -1 mirrors the view, so the x scale becomes the negative of the y scale.
    exit->SetDirection(-1);
    const float phase = exit->WobblePhase();
    Steps(1);
    // The phase advances by WobbleSpeed once per frame, whatever the frame time, and the y scale
    // is 1 + amplitude × cos(phase).
    EXPECT_FLOAT_EQ(exit->WobblePhase(), phase + exit->WobbleSpeed()) << "a step per frame, whatever dt";
    const float vertical = 1.0f + exit->WobbleAmplitude() * std::cos(exit->WobblePhase());
    EXPECT_NEAR(exit->Clip()->ScaleY(), vertical, 1e-5f);
    EXPECT_NEAR(exit->Clip()->ScaleX(), -vertical, 1e-5f);
}

} // namespace
} // namespace lumbrix::test
