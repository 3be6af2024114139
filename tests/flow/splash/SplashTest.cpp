/*
 * Drives the splash screen through the fixture's fixed 1/60 s frames and checks its timeline by
 * frame number. The checks cover when the logo, background, hero and notice appear, when the
 * splash ends, and when its exit event fires. Skips by touch or the back key are set in the
 * fixture's input for a single frame and then cleared. Sound checks read the audio calls the
 * fixture records per frame, and some tests prepare progress through Start's before callback.
 */
#include "tests/flow/splash/SplashFixture.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/ITouchListener.h"
#include "engine/input/Touch.h"
#include "widgets/RootShade.h"
#include "engine/scene/Sprite.h"
#include "level/FakeHero.h"
#include "level/FakeHeroEye.h"

namespace lumbrix::test::splash {

using tarvel2d::Vector2;

namespace {

// Counts the touches that reach it; never takes one.
class LowerListener : public tarvel2d::ITouchListener {
public:
    // Returning false leaves the touch untaken, so it is counted while it passes through.
    bool TouchBegin(tarvel2d::Touch&) override {
        ++Begins;
        return false;
    }
    bool TouchMove(tarvel2d::Touch&) override { return false; }
    void TouchEnd(tarvel2d::Touch&) override {}
    int Begins = 0;
};

} // namespace

TEST_F(SplashTest, TheUninterruptedTimelineFromLogoToNotice) {
    Start();
    Splash* splash = CurrentSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(Splash::ExtraWidth(), 106.66666f, 1e-3f);
    EXPECT_NEAR(splash->HeroStart().X, 773.3333f, 1e-3f);
    EXPECT_NEAR(splash->HeroStart().Y, 306.0f, 1e-3f);
    int exits = 0;
    splash->ExitEvent().AddListener(tarvel2d::Action([&exits] { ++exits; }));

    // Nothing is drawn or loaded before 0.1 s.
    ToFrame(FrameAt(0.1f) - 1);
    EXPECT_EQ(splash->Logo(), nullptr);
    EXPECT_EQ(splash->Background(), nullptr);
    // Each moment is checked a frame or a few frames either side, to absorb rounding in FrameAt
    // and in the splash's own timing.
    ToFrame(FrameAt(0.1f) + 1);
    ASSERT_NE(splash->Logo(), nullptr);
    EXPECT_EQ(splash->Background()->GetColor(), tarvel2d::Color(0, 0, 0, 255));
    EXPECT_EQ(splash->Logo()->Position(), splash->Centre());
    // The preload action loaded the songs.
    EXPECT_FALSE(CallFrames("Load ").empty());
    ToFrame(FrameAt(0.11f) + 1);
    // Listening begins around 0.11 s and stops once the splash has ended.
    EXPECT_TRUE(splash->Listening());

    // The hero rolls in from x 1200 at 1.6 s and rests at 773.33 a second later.
    ToFrame(FrameAt(1.6f) - 2);
    EXPECT_EQ(splash->Hero(), nullptr);
    ToFrame(FrameAt(1.6f) + 2);
    ASSERT_NE(splash->Hero(), nullptr);
    EXPECT_GT(splash->Hero()->Position().X, 1100.0f);
    EXPECT_FLOAT_EQ(splash->Hero()->ScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(splash->Hero()->Eye()->ViewAngle(), -std::numbers::pi_v<float>);
    ToFrame(FrameAt(2.7f));
    EXPECT_NEAR(splash->Hero()->Position().X, 773.3333f, 0.5f);
    const std::vector<int> intro = PlayFrames("introTarvel");
    ASSERT_EQ(intro.size(), 1u);
    // The intro sound plays once, within two frames of FrameAt(1.01), which is frame 61.
    EXPECT_NEAR(intro[0], FrameAt(1.01f), 2);

    // At 2.8 s hero and logo leave to the right together.
    ToFrame(FrameAt(3.9f));
    // Hero and logo have moved by the same 853.33 by 3.9 s, so they travel together.
    EXPECT_NEAR(splash->Hero()->Position().X, 773.3333f + 853.3333f, 0.5f);
    EXPECT_NEAR(splash->Logo()->Position().X, splash->Centre().X + 853.3333f, 0.5f);
    EXPECT_FLOAT_EQ(splash->Hero()->Eye()->EyeBallStepValue(), 0.2f);

    ToFrame(FrameAt(4.3f) - 3);
    EXPECT_FALSE(splash->Ended());
    ToFrame(FrameAt(4.3f) + 3);
    EXPECT_TRUE(splash->Ended());
    EXPECT_FALSE(splash->Listening());
    ToFrame(FrameAt(4.6f) + 3);
    ASSERT_NE(splash->Notice(), nullptr);

    ToFrame(FrameAt(7.1f) - 3);
    EXPECT_EQ(exits, 0);
    ToFrame(FrameAt(7.1f) + 3);
    EXPECT_EQ(exits, 1);
    // The first start goes on to the first level and remembers the intro.
    EXPECT_TRUE(UserData::Instance().SettingsFile().GetBool(LumbrixApplication::IntroWatchedKey, false));
}

TEST_F(SplashTest, SkipsEndTheLogoPartOnceAndTheNoticeAlwaysRunsToItsEnd) {
    struct Case {
        const char* Name;
        float At;
        bool Touch;
        bool Back;
        // The exit, seconds from the start.
        float Exit;
        bool IntroSound;
    };
    // A skip before 4.3 s ends the splash at once, and the exit follows 2.8 s later (0.5 + 2.8 =
    // 3.3, 2.0 + 2.8 = 4.8). A touch at 5.0 s, during the notice, leaves the exit at 7.1 s. A skip
    // at 0.5 s comes before the intro sound at about 1.01 s, so that sound is not played.
    const Case cases[] = {
        {"a touch at 0.5 s", 0.5f, true, false, 3.3f, false},
        {"the back key at 0.5 s", 0.5f, false, true, 3.3f, false},
        {"back and a touch in one frame", 2.0f, true, true, 4.8f, true},
        {"a touch during the notice", 5.0f, true, false, 7.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Start();
        Splash* splash = CurrentSplash();
        ASSERT_NE(splash, nullptr);
        int exits = 0;
        splash->ExitEvent().AddListener(tarvel2d::Action([&exits] { ++exits; }));
        // The input is set only for the frame that reaches c.At, and it is cleared right after.
        ToFrame(FrameAt(c.At) - 1);
        Input.Back = c.Back;
        if (c.Touch)
            Input.Touches = {tarvel2d::TouchPoint{1, {640.0f, 360.0f}}};
        Frame();
        Input.Back = false;
        Input.Touches.clear();
        // Only skips before the natural end at 4.3 s are expected to end the splash and start a
        // black fade.
        if (c.At < 4.3f) {
            EXPECT_TRUE(splash->Ended());
            EXPECT_FALSE(splash->Listening());
            ASSERT_NE(splash->BlackFade(), nullptr);
        }
        ToFrame(FrameAt(c.Exit) - 3);
        EXPECT_EQ(exits, 0);
        ToFrame(FrameAt(c.Exit) + 3);
        EXPECT_EQ(exits, 1);
        // The scheduled steps of the logo go on underneath and end nothing again.
        ToFrame(FrameAt(8.0f));
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(PlayFrames("introTarvel").size(), c.IntroSound ? 1u : 0u);
        // Each case is stopped so the next Start builds a fresh application; TearDown stops only
        // the last one.
        Stop();
    }
}

TEST_F(SplashTest, TheSkippingTouchIsNotTakenAndReachesALowerListener) {
    Start();
    ToFrame(FrameAt(0.5f));
    LowerListener lower;
    // After the tap the splash has ended and this listener has also seen the touch begin, so the
    // splash did not take it.
    tarvel2d::Tarvel2DGame::Instance()->Touches().AddListener(&lower, -5);
    Tap();
    EXPECT_TRUE(CurrentSplash()->Ended());
    EXPECT_EQ(lower.Begins, 1);
    tarvel2d::Tarvel2DGame::Instance()->Touches().RemoveListener(&lower);
}

TEST_F(SplashTest, TheIntroSoundFollowsThePlayersSoundSwitch) {
    // The before callback switches sound off after progress exists and before the application is
    // built.
    Start([] { UserData::Instance().SetSoundDisabled(true); });
    ToFrame(FrameAt(2.0f));
    const std::vector<int> intro = PlayFrames("introTarvel");
    ASSERT_EQ(intro.size(), 1u);
    // The switch was applied before the sound: it plays muted.
    const std::vector<int> muted = CallFrames("SoundsMuted True");
    ASSERT_FALSE(muted.empty());
    EXPECT_LE(muted.back(), intro[0]);
    // Any unmute call must come before the last mute, so the sound is muted when the intro sound
    // plays.
    EXPECT_TRUE(CallFrames("SoundsMuted False").empty() ||
                CallFrames("SoundsMuted False").back() < muted.back());
}

TEST_F(SplashTest, ASecondStartGoesFromTheSplashToTheMenu) {
    // With the intro already marked as watched, the splash is gone after its exit and no level is
    // loaded.
    Start([] { UserData::Instance().SettingsFile().Set(LumbrixApplication::IntroWatchedKey, true); });
    ToFrame(FrameAt(7.1f) + 3);
    // The fade to the next screen is under way; the splash leaves it.
    ToFrame(FrameAt(8.0f));
    EXPECT_EQ(CurrentSplash(), nullptr);
    EXPECT_EQ(App->Level(), nullptr);
}

} // namespace lumbrix::test::splash
