// Runs of the built program under a private X server: the first start through the splash into the
// first level's rose intro, with pictures of the logo, the headphones notice and the intro, and a
// tap that skips the logo.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace lumbrix::test::splash {

namespace fs = std::filesystem;

class SplashProgramTest : public lumbrix::test::ProgramDisplayTest {
protected:
    void SetUp() override {
        ProgramDisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The first level's rose sample as the game's file 0.
        program_.PutSample(1002, 0);
    }

    int Run(const std::string& script, int frames) {
        const fs::path path = program_.Script(script);
        // A fixed frame time: frame numbers are times, however fast the machine draws. The runs are
        // judged by their logs, saves and the shots' being there: only the shots are drawn.
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display_->Display(),
                            "--frame-time 0.0166667 --draw-shots-only --input-script " + path.string() +
                                " --quit-after-frames " + std::to_string(frames));
    }
    void Keep(const char* shot, const char* name) {
        ASSERT_TRUE(fs::exists(program_.Folder() / shot)) << shot;
        fs::copy_file(program_.Folder() / shot, fs::path(LUMBRIX_BUILD_DIR) / name,
                      fs::copy_options::overwrite_existing);
    }
    std::string Saved(const char* file) const { return ReadAll(program_.Saves() / file); }

    ProgramCopy program_{true};
};

TEST_F(SplashProgramTest, TheFirstStartShowsTheSplashThenTheRoseIntro) {
    ASSERT_EQ(Run("120:shot:logo.png\n330:shot:headphones.png\n900:shot:rose.png\n", 960), 0)
        << program_.Err();
    const std::string log = program_.Log();
    const auto splash = log.find("Lumbrix.Flow Screen: splash");
    ASSERT_NE(splash, std::string::npos) << log;
    EXPECT_NE(log.find("Lumbrix.Flow Screen: level 0, intro", splash), std::string::npos) << log;
    Keep("logo.png", "splash-logo.png");
    Keep("headphones.png", "splash-headphones.png");
    Keep("rose.png", "rose-intro.png");
}

TEST_F(SplashProgramTest, ATapAtFrameThirtySkipsToTheIntroAndRemembersIt) {
    ASSERT_EQ(Run("30:640,360:tap\n", 300), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Lumbrix.Flow Screen: level 0, intro"), std::string::npos)
        << program_.Log();
    EXPECT_NE(Saved("lumbrix_preferences.json").find("\"PREFS_INTRO_WATCHED\": true"), std::string::npos)
        << Saved("lumbrix_preferences.json");
}

} // namespace lumbrix::test::splash
