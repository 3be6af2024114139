// A level's solution replayed by the built program: an input script whose lines after "coords level"
// are the level's .touches file, mapped through the level's camera. The program's window on the
// 1280 x 720 display is 16:9, so it plays the 16X9 folder's level and solution.

#include "tests/level/pack/PackLevels.h"
#include "tests/support/ProgramDisplayTest.h"

#include <memory>

namespace lumbrix::test::pack {
namespace {

// The runs are judged by their logs: they draw no frame (--draw-shots-only with no shot), and are
// updated and counted as drawn ones are.
class ProgramReplayTest : public lumbrix::test::ProgramDisplayTest {
protected:
    int Run(int file, const std::string& frameTime, int frames) {
        const fs::path script = program_.Script("coords level\n" + ReadAll(PackBuiltSolution(file, "16X9")));
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display_->Display(),
                            "--frame-time " + frameTime + " --level " + std::to_string(file) +
                                " --draw-shots-only --input-script " + script.string() +
                                " --quit-after-frames " +
                                std::to_string(frames));
    }

    ProgramCopy program_{true};
};

// The game enters a table level and the level lines of the script play its solution through the
// level's camera (level 0's intro, which holds touches back, is levelrun's --fresh case).
TEST_F(ProgramReplayTest, ALevelsSolutionFinishesItInTheGame) {
    ASSERT_TRUE(fs::exists(PackSource(45))) << PackSource(45);
    ASSERT_EQ(Run(45, "0.016666668", 420), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Finished level 45: stars 3"), std::string::npos) << program_.Log();
}

// A balloon level: its solution takes the balloon by the end of its tail ("@balloon.tail").
TEST_F(ProgramReplayTest, ABalloonLevelsSolutionDragsTheTailInTheGame) {
    ASSERT_TRUE(fs::exists(PackSource(300))) << PackSource(300);
    const PackReplay replay = ReplayPackHere(300, 1.0f / 30.0f, std::nullopt, false, "16X9");
    ASSERT_EQ(replay.Done, "finish") << replay.Err;
    ASSERT_EQ(Run(300, "0.033333335", replay.Frame + 60), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Finished level 300: stars"), std::string::npos) << program_.Log();
}

TEST_F(ProgramReplayTest, TheFinalLevelsSolutionOverTwoHundredFortyStarsSavesTheRose) {
    ASSERT_TRUE(fs::exists(PackSource(LevelTable::FinalLevelFile))) << PackSource(LevelTable::FinalLevelFile);
    ASSERT_EQ(program_.Progress("complete chapter:0 3 10 complete chapter:1 3 10 complete chapter:2 3 10 "
                                "complete chapter:3 3 10"),
              0);
    // As `lumbrix --level 169 --quit-after-frames 3600` shows it, in fewer frames: a sanitized
    // program on the software device draws a frame in up to a tenth of a second on a loaded machine,
    // so the run stops at 0.04 s a frame a few seconds after the outro the replay reaches.
    const PackReplay replay = ReplayPackHere(LevelTable::FinalLevelFile, 0.04f, 240, false, "16X9");
    ASSERT_EQ(replay.Done, "outro rose saved") << replay.Err;
    ASSERT_EQ(Run(LevelTable::FinalLevelFile, "0.04", replay.Frame + 150), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Outro: rose saved"), std::string::npos) << program_.Log();
}

// Chapter 4's last level: its solution, then the finish view's skip button, leads on to the final
// level with its intro.
TEST_F(ProgramReplayTest, ChapterFoursLastLevelAndTheSkipButtonLeadToTheFinalLevelsIntro) {
    constexpr int source = 134;
    ASSERT_TRUE(fs::exists(PackSource(source))) << PackSource(source);
    // The finish's frame at 1/30 s, as levelrun plays the solution; the level starts a few frames
    // after the program, so window taps from a second and a half after it fall on the finish view.
    const PackReplay replay = ReplayPackHere(source, 1.0f / 30.0f, std::nullopt, false, "16X9");
    ASSERT_EQ(replay.Code, 0) << replay.Err;
    // The skip button of the finish view in the program's 1024 x 576 window on the 1280 x 720 display:
    // (185, -110) from the view's centre, the view at 1.1 from 5 % left and below the 1066.67 x 600
    // screen, which the window shows at 0.96.
    std::string script;
    const int first = replay.Frame + 45;
    for (int frame = first; frame < first + 300; frame += 6)
        script += std::to_string(frame) + ":707,404:tap\n";
    script += "coords level\n" + ReadAll(PackBuiltSolution(source, "16X9"));
    const fs::path path = program_.Script(script);
    ASSERT_EQ(program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                               display_->Display(),
                           "--frame-time 0.033333335 --level 134 --draw-shots-only --input-script " +
                               path.string() + " --quit-after-frames " + std::to_string(first + 360)),
              0)
        << program_.Err();
    const std::string log = program_.Log();
    const std::size_t finished = log.find("Finished level 134");
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_NE(log.find("Screen: level 169, intro", finished), std::string::npos) << log;
}

} // namespace
} // namespace lumbrix::test::pack
