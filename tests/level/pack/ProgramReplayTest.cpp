// A level's solution replayed by the built program: an input script whose lines after "coords level"
// are the level's .touches file, mapped through the level's camera.

#include "tests/level/pack/PackLevels.h"
#include "tests/support/ProgramDisplayTest.h"

#include <memory>

namespace lumbrix::test::pack {
namespace {

class ProgramReplayTest : public lumbrix::test::ProgramDisplayTest {
protected:
    int Run(int file, const std::string& frameTime, int frames) {
        const fs::path script = program_.Script("coords level\n" + ReadAll(PackSolution(file)));
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display_->Display(),
                            "--frame-time " + frameTime + " --level " + std::to_string(file) +
                                " --input-script " + script.string() + " --quit-after-frames " +
                                std::to_string(frames));
    }

    ProgramCopy program_{true};
};

// The game enters a table level and the level lines of the script play its solution through the
// level's camera (level 0's intro, which holds touches back, is levelrun's --fresh case).
TEST_F(ProgramReplayTest, ALevelsSolutionFinishesItInTheGame) {
    if (!fs::exists(PackSource(45)))
        GTEST_SKIP() << "level 45 is not in the pack yet";
    ASSERT_EQ(Run(45, "0.016666668", 420), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Finished level 45: stars 3"), std::string::npos) << program_.Log();
}

TEST_F(ProgramReplayTest, TheFinalLevelsSolutionOverTwoHundredFortyStarsSavesTheRose) {
    if (!fs::exists(PackSource(LevelsMenu::FinalLevelFile)))
        GTEST_SKIP() << "level 169 is not in the pack yet";
    ASSERT_EQ(program_.Progress("complete chapter:0 3 10 complete chapter:1 3 10 complete chapter:2 3 10 "
                                "complete chapter:3 3 10"),
              0);
    ASSERT_EQ(Run(LevelsMenu::FinalLevelFile, "0.04", 640), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Outro: rose saved"), std::string::npos) << program_.Log();
}

} // namespace
} // namespace lumbrix::test::pack
