// Runs of the built program on its menu under a private X server: the unlock of a chapter reached
// by stars, a level chosen with the keys and a tap, the back key ending the program, and pictures
// of the planets and of a grid.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace lumbrix::test::menus {

namespace fs = std::filesystem;

class MenuRunTest : public lumbrix::test::ProgramDisplayTest {
protected:
    // Settings of a player who has watched the intro, in a 1280 x 720 window.
    void WatchedIntro() {
        fs::create_directories(program_.Saves());
        std::ofstream(program_.Saves() / "lumbrix_preferences.json")
            << "{\n  \"PREFS_INTRO_WATCHED\": true,\n  \"PREFS_WINDOW_WIDTH\": 1280,\n"
               "  \"PREFS_WINDOW_HEIGHT\": 720,\n  \"PREFS_WINDOW_MAXIMIZED\": false,\n"
               "  \"PREFS_WINDOW_FULLSCREEN\": false\n}\n";
    }
    // Progress written by the progress probe into the copy's save folder.
    void Progress(const std::string& steps) { ASSERT_EQ(program_.Progress(steps), 0) << steps; }
    // Frames of 1/30 s: half the frames to draw, and the same moments on any machine.
    int Run(const std::string& arguments) {
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display_->Display(),
                            "--frame-time 0.0333333 " + arguments);
    }
    // A scripted run, judged by its logs, saves and the shots' being there: only the shots are drawn.
    int RunScript(const fs::path& script, int frames) {
        return Run("--draw-shots-only --input-script " + script.string() + " --quit-after-frames " +
                   std::to_string(frames));
    }
    std::string Saved(const char* file) const { return ReadAll(program_.Saves() / file); }
    static int Occurrences(const std::string& text, const std::string& part) {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Keeps a picture of the run in the build folder.
    void KeepShot(const char* shot, const char* kept) {
        ASSERT_TRUE(fs::exists(program_.Folder() / shot)) << shot;
        fs::copy_file(program_.Folder() / shot, fs::path(LUMBRIX_BUILD_DIR) / kept,
                      fs::copy_options::overwrite_existing);
    }

    ProgramCopy program_{true};
};

TEST_F(MenuRunTest, AChapterReachedByStarsUnlocksOnceAndIsStored) {
    WatchedIntro();
    // Chapter index 0 with three stars and five levels of chapter index 1: 75 stars.
    Progress("complete chapter:0 3 10 complete 33 3 10 complete 13 3 10 complete 121 3 10 complete 16 3 10 "
             "complete 90 3 10 unlock 1");
    ASSERT_EQ(RunScript(program_.Script(""), 450), 0)
        << program_.Err();
    EXPECT_EQ(Occurrences(program_.Log(), "Unlock: chapter 2"), 1) << program_.Log();
    EXPECT_EQ(Occurrences(program_.Log(), "Unlock:"), 1) << program_.Log();
    EXPECT_NE(Saved("lumbrix_gamesave.json").find("\"UNLOCKED_CHAPTERS\": 3"), std::string::npos)
        << Saved("lumbrix_gamesave.json");

    fs::remove_all(program_.Saves() / "logs");
    ASSERT_EQ(Run("--quit-after-frames 350"), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Screen: main menu"), std::string::npos) << program_.Log();
    EXPECT_EQ(program_.Log().find("Unlock:"), std::string::npos) << program_.Log();
}

TEST_F(MenuRunTest, EnterAndATapChooseTheFirstLevelOfTheFirstChapter) {
    WatchedIntro();
    program_.PutSample(1091, 0);
    // The first grid item on a 1280 x 720 window, in window pixels.
    const fs::path script = program_.Script("300:key:enter\n350:315,159:tap\n");
    // The level is on screen after the fade that follows the tap.
    ASSERT_EQ(RunScript(script, 400), 0) << program_.Err();
    const std::string log = program_.Log();
    std::size_t at = 0;
    for (const char* line : {"Chapter chosen: 0", "Grid: chapter 0", "Level chosen: 0", "Screen: level 0"}) {
        SCOPED_TRACE(line);
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << log;
    }
}

TEST_F(MenuRunTest, BackOnThePlanetsEndsTheProgramAndWritesTheSettings) {
    WatchedIntro();
    ASSERT_EQ(RunScript(program_.Script("300:key:back\n"), 450), 0) << program_.Err();
    EXPECT_EQ((program_.Out() + program_.Err() + program_.Log()).find("Quitting after"), std::string::npos)
        << program_.Log();
    EXPECT_NE(Saved("lumbrix_preferences.json").find("\"SOUND_ON\""), std::string::npos)
        << Saved("lumbrix_preferences.json");
}

TEST_F(MenuRunTest, PicturesOfThePlanetsAndOfAGrid) {
    WatchedIntro();
    // Chapter index 0: won levels with one to three stars, the open one after them, closed ones.
    Progress("complete 0 3 10 complete 45 2 10 complete 1 1 10 complete 4 3 30");
    const fs::path script = program_.Script("280:shot:planets.png\n300:key:enter\n380:shot:grid.png\n");
    ASSERT_EQ(RunScript(script, 390), 0) << program_.Err();
    KeepShot("planets.png", "menu-planets.png");
    KeepShot("grid.png", "menu-grid.png");
}

} // namespace lumbrix::test::menus
