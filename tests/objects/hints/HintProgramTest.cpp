// The rope lesson played by the built program under a private X server: its rope hint and the timed
// hint beside the hero show, and a picture of them is kept.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lumbrix::test::hints {

namespace fs = std::filesystem;

class HintProgramTest : public lumbrix::test::ProgramDisplayTest {
protected:
    ProgramCopy program_{true};
};

TEST_F(HintProgramTest, TheRopeLessonShowsItsRopeHintAndTheHintBesideTheHero) {
    const fs::path script = program_.Script("60:shot:hint-wait.png\n300:shot:hint-shown.png\n");
    // Judged by its log and the shots' being there: only the shots are drawn.
    ASSERT_EQ(program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                               display_->Display(),
                           "--level 1050 --draw-shots-only --input-script " + script.string() +
                               " --quit-after-frames 400"),
              0)
        << program_.Err();
    const std::string log = program_.Log();
    EXPECT_NE(log.find("Hint shown: SnotLinkHint ropeHint"), std::string::npos) << log;
    EXPECT_NE(log.find("Hint shown: FadeHint heroHint"), std::string::npos) << log;
    EXPECT_EQ(log.find("Hint hidden: SnotLinkHint"), std::string::npos) << "nobody touched the rope";
    ASSERT_TRUE(fs::exists(program_.Folder() / "hint-wait.png"));
    ASSERT_TRUE(fs::exists(program_.Folder() / "hint-shown.png"));
    fs::copy_file(program_.Folder() / "hint-shown.png", fs::path(LUMBRIX_BUILD_DIR) / "hint-shown.png",
                  fs::copy_options::overwrite_existing);
}

} // namespace lumbrix::test::hints
