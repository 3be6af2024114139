// Runs of the built program under a private X server: first and second start, a level finished and
// left through the back key, the pause panel on focus loss, and the bars of a wide screen.

#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test::app {

namespace fs = std::filesystem;

namespace {

struct FlowPicture {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Pixels;
    bool Black(int x, int y) const {
        const unsigned char* p = &Pixels[(static_cast<std::size_t>(y) * Width + x) * 4];
        return p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
    // The mean of the colour channels, 0 to 1.
    double MeanBrightness() const {
        double sum = 0.0;
        for (std::size_t i = 0; i < Pixels.size(); i += 4)
            sum += Pixels[i] + Pixels[i + 1] + Pixels[i + 2];
        return Pixels.empty() ? 0.0 : sum / (3.0 * 255.0 * static_cast<double>(Pixels.size() / 4));
    }
    // The share of pixels of which a channel differs by more than 16 from the other picture's.
    double DifferingShare(const FlowPicture& other) const {
        if (other.Pixels.size() != Pixels.size() || Pixels.empty())
            return 1.0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < Pixels.size(); i += 4) {
            int most = 0;
            for (std::size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(static_cast<int>(Pixels[i + c]) - static_cast<int>(other.Pixels[i + c])));
            differing += most > 16 ? 1 : 0;
        }
        return static_cast<double>(differing) / static_cast<double>(Pixels.size() / 4);
    }
};

FlowPicture ReadFlowPicture(const fs::path& path) {
    FlowPicture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.Width, &picture.Height, &channels, 4);
    if (data != nullptr) {
        picture.Pixels.assign(data, data + static_cast<std::size_t>(picture.Width) * picture.Height * 4);
        stbi_image_free(data);
    }
    return picture;
}

} // namespace

// Scripted runs judged by their logs, saves and the shots' being there draw only the frames they
// shoot (--draw-shots-only); the runs that look at the picture of an unfocused window or of a wide
// screen's bars draw every frame, as a player's window would.
class FlowProgramTest : public lumbrix::test::ProgramDisplayTest {
protected:
    int Run(const XvfbDisplay& display, const std::string& arguments) {
        return program_.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display.Display(),
                            arguments);
    }
    std::string Saved(const char* file) const { return ReadAll(program_.Saves() / file); }

    ProgramCopy program_{true};
};

TEST_F(FlowProgramTest, TheFirstStartEntersLevelZeroWithItsIntroAndTheSecondOpensTheMenu) {
    program_.PutSample(1091, 0);
    ASSERT_EQ(Run(*display_, "--frame-time 0.0166667 --draw-shots-only --input-script " +
                                 program_.Script("").string() + " --quit-after-frames 600"),
              0)
        << program_.Err();
    EXPECT_NE(program_.Log().find("Lumbrix.Flow Screen: level 0, intro"), std::string::npos)
        << program_.Log();
    EXPECT_NE(Saved("lumbrix_preferences.json").find("\"PREFS_INTRO_WATCHED\": true"), std::string::npos);

    // The first run never shows the menu: a menu in the logs is the second run's.
    EXPECT_EQ(program_.Log().find("Lumbrix.Flow Screen: main menu"), std::string::npos);
    // The splash runs 7.1 s before the menu.
    ASSERT_EQ(Run(*display_, "--frame-time 0.0166667 --quit-after-frames 500"), 0) << program_.Err();
    EXPECT_NE(program_.Log().find("Lumbrix.Flow Screen: main menu"), std::string::npos) << program_.Log();
}

TEST_F(FlowProgramTest, AFinishedLevelIsSavedShownAndLeftForTheMenuWithTheBackKey) {
    program_.PutSample(1090, 0);
    const fs::path script = program_.Script("600:shot:finish.png\n620:key:back\n");
    ASSERT_EQ(Run(*display_, "--level 0 --draw-shots-only --input-script " + script.string() +
                                 " --quit-after-frames 720"),
              0)
        << program_.Err();
    const std::string log = program_.Log();
    const auto finished = log.find("Lumbrix.Flow Finished level 0: stars 1");
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_NE(log.find("Lumbrix.Flow Screen: main menu", finished), std::string::npos) << log;
    const std::string save = Saved("lumbrix_gamesave.json");
    EXPECT_NE(save.find("\"SCORE_0_0\""), std::string::npos) << save;
    EXPECT_NE(save.find("\"UNLOCKED_LEVELS_0\": 1"), std::string::npos) << save;
    ASSERT_TRUE(fs::exists(program_.Folder() / "finish.png"));
    fs::copy_file(program_.Folder() / "finish.png", fs::path(LUMBRIX_BUILD_DIR) / "flow-finish-view.png",
                  fs::copy_options::overwrite_existing);
}

TEST_F(FlowProgramTest, FocusLossOpensThePausePanelWhoseSoundToggleSavesAtOnce) {
    program_.PutSample(1090, 0);
    // The default window on this screen is 1024 x 576: 0.96 pixels per unit; the sound toggle sits
    // at (root width + 10 − 216, 60) units from the top left.
    const fs::path script =
        program_.Script("60:focus:lost\n61:focus:gained\n120:shot:pause.png\n130:826,58:tap\n");
    ASSERT_EQ(Run(*display_, "--level 0 --draw-shots-only --input-script " + script.string() +
                                 " --quit-after-frames 134"),
              0)
        << program_.Err();
    EXPECT_NE(Saved("lumbrix_preferences.json").find("\"SOUND_ON\": false"), std::string::npos)
        << Saved("lumbrix_preferences.json");
    ASSERT_TRUE(fs::exists(program_.Folder() / "pause.png"));
    fs::copy_file(program_.Folder() / "pause.png", fs::path(LUMBRIX_BUILD_DIR) / "flow-pause-panel.png",
                  fs::copy_options::overwrite_existing);
}

// Unfocused, what is on its way still arrives: a level whose opening fade the loss interrupted
// fades in (paused, as a level playing then would be), and the pause panel a loss opens comes in
// whole over the dimmed level, the same picture the back key's pause shows.
TEST_F(FlowProgramTest, FocusLostWhileSomethingMovesLetsItArriveBeforeTheWindowIdles) {
    struct Case {
        const char* script;
        const char* shot;
        int frames;
    };
    const Case opening{"5:focus:lost\n120:shot:opening.png\n", "opening.png", 122};
    const Case lost{"300:focus:lost\n420:shot:lost.png\n", "lost.png", 422};
    const Case back{"300:key:back\n420:shot:back.png\n", "back.png", 422};
    std::map<std::string, FlowPicture> shots;
    for (const Case& run : {opening, lost, back}) {
        SCOPED_TRACE(run.script);
        ASSERT_EQ(Run(*display_, "--level 45 --input-script " + program_.Script(run.script).string() +
                                     " --quit-after-frames " + std::to_string(run.frames)),
                  0)
            << program_.Err();
        shots[run.shot] = ReadFlowPicture(program_.Folder() / run.shot);
        ASSERT_GT(shots[run.shot].Width, 0);
    }
    fs::copy_file(program_.Folder() / "lost.png", fs::path(LUMBRIX_BUILD_DIR) / "flow-focus-lost-pause.png",
                  fs::copy_options::overwrite_existing);
    // The level shows through the shade: nowhere near the black of a fade stopped at its start.
    EXPECT_GT(shots["opening.png"].MeanBrightness(), 0.15);
    EXPECT_GT(shots["lost.png"].MeanBrightness(), 0.15);
    // The panel and the shade where the back key's pause leaves them.
    EXPECT_LT(shots["lost.png"].DifferingShare(shots["back.png"]), 0.01);
    EXPECT_LT(shots["opening.png"].DifferingShare(shots["back.png"]), 0.1)
        << "the panel and shade over the level at its start";
}

TEST_F(FlowProgramTest, AWideScreenIsPillarBoxedBetweenBlackBars) {
    XvfbDisplay wide("2560x1080x24");
    LUMBRIX_NEEDS(wide.Running(), "a 2560 x 1080 X server: " << wide.Problem());
    program_.PutSample(1090, 0);
    fs::create_directories(program_.Saves());
    std::ofstream(program_.Saves() / "lumbrix_preferences.json")
        << "{\n  \"PREFS_WINDOW_WIDTH\": 2560,\n  \"PREFS_WINDOW_HEIGHT\": 1080,\n"
           "  \"PREFS_WINDOW_MAXIMIZED\": false,\n  \"PREFS_WINDOW_FULLSCREEN\": true\n}\n";
    const fs::path script = program_.Script("0:shot:first.png\n150:shot:later.png\n");
    ASSERT_EQ(Run(wide, "--level 0 --input-script " + script.string() + " --quit-after-frames 152"), 0)
        << program_.Err();
    for (const char* shot : {"first.png", "later.png"}) {
        SCOPED_TRACE(shot);
        const FlowPicture picture = ReadFlowPicture(program_.Folder() / shot);
        ASSERT_EQ(picture.Width, 2560);
        ASSERT_EQ(picture.Height, 1080);
        bool barsBlack = true;
        for (int y = 0; y < picture.Height; y += 7) {
            for (int x = 0; x < 320; x += 3)
                barsBlack = barsBlack && picture.Black(x, y) && picture.Black(picture.Width - 1 - x, y);
        }
        EXPECT_TRUE(barsBlack);
    }
    // Once faded in, the level shows between the bars.
    const FlowPicture later = ReadFlowPicture(program_.Folder() / "later.png");
    int lit = 0;
    for (int y = 0; y < later.Height; y += 5)
        for (int x = 320; x < 2240; x += 5)
            lit += later.Black(x, y) ? 0 : 1;
    EXPECT_GT(lit, 1000);
}

} // namespace lumbrix::test::app
