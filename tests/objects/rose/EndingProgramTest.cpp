// Runs of the built program under a private X server: the final level's ending over saves the
// progress probe writes, with a picture late in the outro.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace lumbrix::test::rose {

namespace fs = std::filesystem;

class EndingProgramTest : public lumbrix::test::ProgramDisplayTest {
protected:
    void SetUp() override {
        ProgramDisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The ending sample as the game's final level.
        program_.PutSample(1699, 169);
    }

    // The saves the progress probe writes with these steps.
    void Progress(const std::string& steps) { ASSERT_EQ(program_.Progress(steps), 0) << steps; }
    // Frames of 0.04 s (the longest the game steps), so that the 36 s of the ending draw in time under
    // the sanitizers. The runs are judged by their logs and the shot's being there: only the shot is
    // drawn.
    int Run(const std::string& script, int frames) {
        const fs::path path = program_.Script(script);
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display_->Display(),
                            "--frame-time 0.04 --level 169 --draw-shots-only --input-script " +
                                path.string() + " --quit-after-frames " + std::to_string(frames));
    }

    ProgramCopy program_{true};
};

TEST_F(EndingProgramTest, TwoHundredFortyStarsSaveTheRoseAndTheOutroScrolls) {
    Progress(
        "complete chapter:0 3 10 complete chapter:1 3 10 complete chapter:2 3 10 complete chapter:3 3 10");
    ASSERT_EQ(Run("880:shot:outro.png\n", 900), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Lumbrix.Flow Outro: rose saved"), std::string::npos) << program_.Log();
    ASSERT_TRUE(fs::exists(program_.Folder() / "outro.png"));
    fs::copy_file(program_.Folder() / "outro.png", fs::path(LUMBRIX_BUILD_DIR) / "ending-outro.png",
                  fs::copy_options::overwrite_existing);
}

TEST_F(EndingProgramTest, TwentyStarsDoNotSaveIt) {
    Progress("complete chapter:0 1 10");
    ASSERT_EQ(Run("", 900), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Lumbrix.Flow Outro: rose not saved"), std::string::npos) << program_.Log();
}

} // namespace lumbrix::test::rose
