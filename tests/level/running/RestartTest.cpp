// Restart, fail, finish, back, skip and pause of a running level, played through the harness.

#include "tests/level/running/RunningFixture.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/TouchController.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/tween/TweenObject.h"
#include "level/FinishView.h"
#include "level/PausePanel.h"
#include "objects/particles/GravityParticleSystem.h"
#include "objects/particles/LevelParticles.h"
#include "widgets/Button.h"
#include "world/builder/LevelBuilderBase.h"

#include <box2d/b2_body.h>

namespace lumbrix::test {
namespace {

using Actions = std::map<int32_t, std::function<void()>>;

// The members are destroyed in reverse order, so the harness goes before the classes and the
// temporary folder it may still use.
class RestartTest : public ::testing::Test {
protected:
    // Level 1005, or the file.
    void Open(const std::string& file = SampleLevel(1005)) {
        // One harness at a time: the old one puts the process-wide settings back as it goes.
        harness.reset();
        // If the new harness were built before the old one was reset, the old one would then put
        // back settings on top of the new one's.
        harness = MakeHarness(file);
    }
    // This fails if Open has not been called yet, because the harness is still empty.
    LumbrixGame& Level() { return harness->Level(); }

    lumbrix::test::TempFolder folder;
    TestClasses classes;
    std::unique_ptr<LevelHarness> harness;
};

// A small level under a file name that gives it its number.
std::string Numbered(const std::filesystem::path& dir, int number) {
    // Only the file name carries the number: 45 is written as level45iPhone.xml, holding just a
    // floor box.
    return LevelXml()
        .Box(20, 1, 20, 1, {{"id", "floor"}})
        .Write(dir, "level" + std::to_string(number) + "iPhone.xml");
}

TEST_F(RestartTest, TheIntroLevelAnd66AlwaysRebuildWhileOthersWaitForRestartToBeEnabled) {
    // An empty text means no restart event is expected at all.
    const std::pair<int, const char*> cases[] = {{0, "restart hard"}, {66, "restart hard"}, {1005, ""}};
    for (const auto& [number, expected] : cases) {
        SCOPED_TRACE(number);
        // The harness is recreated for every case, so hard restart counts start again from zero.
        Open(number == 1005 ? SampleLevel(1005) : Numbered(folder.Path(), number));
        EXPECT_FALSE(Level().RestartEnabled());
        const auto events = Play(*harness, 3, {{2, [this] { Level().Restart(); }}});
        // This is a test for a non-empty text.
        if (*expected != '\0') {
            EXPECT_EQ(Matching(events, "restart"), std::vector<std::string>{"frame 2: restart hard"});
            EXPECT_EQ(harness->HardRestarts(), 1);
        } else {
            EXPECT_TRUE(Matching(events, "restart").empty());
        }
    }
}

TEST_F(RestartTest, TwoRestartsWithinTheGuardTimeRestartOnceAndResetTimeAndStars) {
    Open();
    // The star collected just before the restart must not survive it.
    const auto events = Play(*harness, 200,
                             {{100,
                               [this] {
                                   Level().CollectStar();
                                   Level().Restart();
                               }},
                              {110, [this] { Level().Restart(); }}});
    EXPECT_EQ(Matching(events, "restart soft"), std::vector<std::string>{"frame 100: restart soft"});
    // Enabled 1.5 s after the start and 1.5 s after the restart.
    const auto enabled = Matching(events, "restart enabled");
    ASSERT_EQ(enabled.size(), 2u);
    // At 60 frames a second, 1.5 s is 90 frames: the first restart comes at frame 91, and the
    // second 90 frames after the restart at 100, at frame 190.
    EXPECT_EQ(enabled[0], "frame 91: restart enabled");
    EXPECT_EQ(enabled[1], "frame 190: restart enabled");
    EXPECT_EQ(Level().Stars(), 0);
    // After the restart at frame 100, 100 more frames have run, so the time is 100/60 s.
    EXPECT_NEAR(Level().LevelTime(), 100.0f / 60.0f, 0.02f);
}

TEST_F(RestartTest, FailRestartsAtOnceOrAfterItsDelayOfUnpausedPlay) {
    Open();
    // A delay far below one frame restarts in the same frame, 95.
    auto events = Play(*harness, 100, {{95, [this] { Level().Fail(0.00005f); }}});
    EXPECT_EQ(Matching(events, "restart soft"), std::vector<std::string>{"frame 95: restart soft"});

    // Open again, so the second scenario starts from a fresh level.
    Open();
    events = Play(*harness, 220,
                  {{100, [this] { Level().Fail(1.0f); }},
                   {110, [this] { Level().OpenPausePanel(); }},
                   {140, [this] { Level().PausePanel()->Hide(); }}});
    EXPECT_EQ(Matching(events, "fail"), std::vector<std::string>{"frame 100: fail 1"});
    const auto restarts = Matching(events, "restart soft");
    ASSERT_EQ(restarts.size(), 1u);
    // 10 frames before the pause and 50 after it make the second; the panel resumes the level once
    // it has slid out, 0.5 s after its hide.
    EXPECT_TRUE(restarts[0] == "frame 219: restart soft" || restarts[0] == "frame 220: restart soft")
        << restarts[0];
}

TEST_F(RestartTest, BackAfterFinishLeavesOnceAndTheFinishedLevelTakesNoRestart) {
    Open();
    // The first back leaves the finished level. F5 at 135 must not restart it, and the second back
    // at 140 must send nothing.
    const auto events = Play(*harness, 150,
                             {{120,
                               [this] {
                                   Level().Finish({800, 400});
                               }},
                              {130, [this] { harness->PressBack(); }},
                              {135, [this] { harness->PressKey(tarvel2d::Key::F5); }},
                              {140, [this] { harness->PressBack(); }}});
    EXPECT_EQ(Matching(events, "finish"), std::vector<std::string>{"frame 120: finish"});
    EXPECT_EQ(MatchingEvent(events, "back"), std::vector<std::string>{"frame 130: back"});
    EXPECT_TRUE(Matching(events, "restart soft").empty());
    EXPECT_TRUE(Level().Finished());
    EXPECT_FALSE(Level().RestartEnabled());
    ASSERT_TRUE(Level().FinishView()->Shown());
    // A sample names its place itself and records nothing.
    EXPECT_EQ(Level().FinishView()->ResultPosition(), LevelPosition(5, 0));
    EXPECT_TRUE(Matching(events, "progress").empty());
}

TEST_F(RestartTest, ASecondFinishDoesNothing) {
    // The hero's exit and a scripted finish may both finish the level.
    Open(Numbered(folder.Path(), 45));
    // Each frame collects a star and finishes. Only the first finish counts, so exactly one star
    // is recorded.
    const auto events = Play(*harness, 5,
                             {{2,
                               [this] {
                                   Level().CollectStar();
                                   Level().Finish({100, 100});
                               }},
                              {3, [this] {
                                   Level().CollectStar();
                                   Level().Finish({200, 100});
                               }}});
    EXPECT_EQ(MatchingEvent(events, "finish"), std::vector<std::string>{"frame 2: finish"});
    EXPECT_EQ(Matching(events, "progress STARS_0_1"),
              std::vector<std::string>{"frame 2: progress STARS_0_1 1"});
    EXPECT_EQ(Level().FinishView()->ResultStars(), 1);
    // The finish view stays attached to the level; the second finish does not move it.
    EXPECT_EQ(Level().FinishView()->Parent(), &Level());
}

TEST_F(RestartTest, BackWhilePlayingOpensAndClosesThePausePanel) {
    Open();
    const auto events =
        Play(*harness, 60, {{10, [this] { harness->PressBack(); }}, {20, [this] { harness->PressBack(); }}});
    EXPECT_EQ(Matching(events, "pause"), std::vector<std::string>{"frame 10: pause"});
    // The panel slides out for 0.5 s before the level resumes.
    const auto resumes = Matching(events, "resume");
    ASSERT_EQ(resumes.size(), 1u);
    // The second back hides the panel, which is why no back event is sent. The level resumes 30
    // frames later, at frame 49 or 50.
    EXPECT_TRUE(resumes[0] == "frame 49: resume" || resumes[0] == "frame 50: resume") << resumes[0];
    EXPECT_TRUE(MatchingEvent(events, "back").empty());
}

TEST_F(RestartTest, SkipSendsNextOnceAndALaterHardRestartIsSilent) {
    // Level 45 is chapter 0, slot 1 of the table: its skip opens slot 2.
    Open(Numbered(folder.Path(), 45));
    // The hard restart at 3 and the back at 4 come after the skip and must produce no events.
    const auto events = Play(*harness, 5,
                             {{2, [this] { Level().Skip(); }},
                              {3, [this] { Level().HardRestart(); }},
                              {4, [this] { Level().Back(); }}});
    EXPECT_EQ(Matching(events, "next"), std::vector<std::string>{"frame 2: next"});
    // Here 0 is the chapter and 2 is the slot that the skip opens.
    EXPECT_EQ(Matching(events, "progress"),
              std::vector<std::string>{"frame 2: progress UNLOCKED_LEVELS_0 2"});
    EXPECT_TRUE(Matching(events, "restart hard").empty());
    EXPECT_TRUE(MatchingEvent(events, "back").empty());
    EXPECT_EQ(harness->HardRestarts(), 0);
}

TEST_F(RestartTest, FinishingALevelOfTheTableRecordsItsScore) {
    Open(Numbered(folder.Path(), 45));
    const auto events = Play(*harness, 3, {{2, [this] {
                                                Level().CollectStar();
                                                Level().Finish({100, 100});
                                            }}});
    EXPECT_EQ(Level().FinishView()->ResultPosition(), LevelPosition(1, 0));
    EXPECT_EQ(Level().FinishView()->ResultStars(), 1);
    // One star and the time bonus of a few frames.
    EXPECT_EQ(Level().FinishView()->ResultScore(), 1000 + 1999);
    EXPECT_EQ(Matching(events, "progress SCORE_0_1"),
              std::vector<std::string>{"frame 2: progress SCORE_0_1 2999"});
    EXPECT_EQ(Matching(events, "progress STARS_0_1"),
              std::vector<std::string>{"frame 2: progress STARS_0_1 1"});
}

TEST_F(RestartTest, ASoftRestartRestartsEachBodysObjectInJoinOrderThenTheUpdatables) {
    // b's restart takes c's body away: c is not restarted, and nothing breaks.
    const std::string file =
        LevelXml()
            .Box(5, 5, 1, 1, {{"id", "a"}, {"clipType", "RestartProbe"}})
            .Box(9, 5, 1, 1, {{"id", "b"}, {"clipType", "RestartProbe"}, {"destroys", "c"}})
            .Box(13, 5, 1, 1, {{"id", "c"}, {"clipType", "RestartProbe"}})
            .Box(17, 5, 1, 1, {{"id", "d"}, {"clipType", "RestartProbe"}})
            .Write(folder.Path(), "level1003iPhone.xml");
    Open(file);
    // It is added after Open, so it belongs to the level that is about to restart.
    Level().Updatables().push_back(std::make_shared<RestartableUpdatable>());
    // Frame 95 comes after restart is enabled at frame 91, so this restart takes effect.
    Play(*harness, 100, {{95, [this] { Level().Restart(); }}});
    // Body objects restart before the updatables. c is missing from the list because b's restart
    // took its body away.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"a restart", "b restart", "d restart", "updatable restart"}));
}

TEST_F(RestartTest, PauseFreezesTimePhysicsSchedulerAndContentTweens) {
    Open();
    Play(*harness, 20);
    int ran = 0;
    // `at` throws if sample 1005 has no object named crate2.
    auto crate = Level().Builder()->Objects().at("crate2");
    // 0.1 s is 6 frames, so the call would fire during the paused frames if time were still
    // moving.
    crate->Schedule([&ran] { ++ran; }, 0.1f);
    b2Body* pendulum = harness->BodyOf("pendulum");
    bool tweenDone = false;
    Level().ContentNode()->GetTweener().Start(0.1f).OnComplete([&tweenDone] { tweenDone = true; });

    // The pause comes on the last frame of this run, so time, frame count and position are read
    // while paused.
    Play(*harness, 21, {{21, [this] { Level().OpenPausePanel(); }}});
    const float time = Level().LevelTime();
    const int32_t frames = Level().FrameCount();
    const b2Vec2 at = pendulum->GetPosition();
    const auto events = Play(*harness, 60);
    EXPECT_EQ(Level().LevelTime(), time);
    EXPECT_EQ(Level().FrameCount(), frames);
    EXPECT_EQ(pendulum->GetPosition(), at);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(tweenDone);
    EXPECT_TRUE(Level().Particles().Weather->Paused());
    EXPECT_FALSE(Level().Hud().Layer()->InteractionsEnabled());

    // The panel resumes the level once it has slid out, 0.5 s after its hide.
    Play(*harness, 110, {{61, [this] { Level().PausePanel()->Hide(); }}});
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tweenDone);
    EXPECT_NE(pendulum->GetPosition(), at);
    EXPECT_FALSE(Level().Particles().Weather->Paused());
    EXPECT_TRUE(Level().Hud().PauseButton()->Enabled());
}

TEST_F(RestartTest, DisposalLeavesTheTouchControllerBackKeyAndRestartKey) {
    Open();
    tarvel2d::Tarvel2DGame& game = harness->Game();
    // Taken before disposal, so the check afterwards can expect exactly one listener fewer.
    const int backListeners = game.Keys().BackListenerCount();
    const auto& listeners = game.Touches().GetListeners(0);
    tarvel2d::ITouchListener* level = &Level();
    // While it is open, the level listens to touch slot 0.
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), level), listeners.end());

    Level().Dispose();
    const auto& after = game.Touches().GetListeners(0);
    EXPECT_EQ(std::find(after.begin(), after.end(), level), after.end());
    EXPECT_EQ(game.Keys().BackListenerCount(), backListeners - 1);
    // Key 116 reaches no level any more.
    const auto events = Play(*harness, 100, {{95, [this] { harness->PressKey(tarvel2d::Key::F5); }}});
    EXPECT_TRUE(Matching(events, "restart soft").empty());
}

TEST_F(RestartTest, TheRestartKeyRestartsOnlyWhenEnabledAndPlaying) {
    Open();
    // F5 at 50 is before restart is enabled at 91. At 101 the level is paused, and at 103 the
    // panel is still sliding out. Only the press at 140, back in play, restarts the level.
    const auto events = Play(*harness, 200,
                             {{50, [this] { harness->PressKey(tarvel2d::Key::F5); }},
                              {100, [this] { Level().OpenPausePanel(); }},
                              {101, [this] { harness->PressKey(tarvel2d::Key::F5); }},
                              {102, [this] { Level().PausePanel()->Hide(); }},
                              {103, [this] { harness->PressKey(tarvel2d::Key::F5); }},
                              {140, [this] { harness->PressKey(tarvel2d::Key::F5); }}});
    // Still paused while the panel slides out; playing again after it.
    EXPECT_EQ(Matching(events, "restart soft"), std::vector<std::string>{"frame 140: restart soft"});
}

} // namespace
} // namespace lumbrix::test
