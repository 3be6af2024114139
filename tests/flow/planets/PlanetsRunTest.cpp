// The built program on its menu under a private X server, every chapter open: the carousel turned
// right six times, each planet's scene shot once at rest, the seven shots joined into one sheet.

#include "tests/support/HangGuard.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace lumbrix::test::planets {

namespace fs = std::filesystem;

namespace {

struct PlanetsPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

PlanetsPicture PlanetsRead(const fs::path& file) {
    PlanetsPicture picture;
    int channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &picture.Width, &picture.Height, &channels, 3);
    if (data == nullptr)
        return {};
    picture.Pixels.assign(data, data + static_cast<std::size_t>(picture.Width) * picture.Height * 3);
    stbi_image_free(data);
    return picture;
}

// The share of pixels that differ by more than a little.
double PlanetsDifference(const PlanetsPicture& a, const PlanetsPicture& b) {
    if (a.Pixels.size() != b.Pixels.size() || a.Pixels.empty())
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); i += 3) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d += std::abs(static_cast<int>(a.Pixels[i + c]) - static_cast<int>(b.Pixels[i + c]));
        differing += d > 24 ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.Pixels.size() / 3);
}

} // namespace

TEST(PlanetsRunTest, EveryPlanetShowsItsOwnSceneOnTheRunningMenu) {
    XvfbDisplay display("1280x720x24");
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    ProgramCopy program(true);
    fs::create_directories(program.Saves());
    std::ofstream(program.Saves() / "lumbrix_preferences.json")
        << "{\n  \"PREFS_INTRO_WATCHED\": true,\n  \"PREFS_WINDOW_WIDTH\": 1280,\n"
           "  \"PREFS_WINDOW_HEIGHT\": 720,\n  \"PREFS_WINDOW_MAXIMIZED\": false,\n"
           "  \"PREFS_WINDOW_FULLSCREEN\": false\n}\n";
    std::string steps;
    for (int chapter = 0; chapter < 7; ++chapter)
        steps += "complete chapter:" + std::to_string(chapter) + " 3 10 ";
    steps += "unlock 6";
    ASSERT_EQ(program.Progress(steps), 0) << steps;

    // A turn every 90 frames from frame 600; each planet shot just before the next turn.
    std::ostringstream script;
    for (int i = 0; i < 7; ++i) {
        const int turn = 600 + 90 * i;
        script << (turn - 2) << ":shot:planet" << i << ".png\n";
        if (i < 6)
            script << turn << ":key:right\n";
    }
    const fs::path file = program.Script(script.str());
    // Over a thousand frames of seven scenes outlast the usual two minutes on a busy machine under
    // the sanitizers; ten minutes still stop a hung run. Only the shots are looked at, so only they
    // are drawn.
    const std::string command = "cd '" + program.Folder().string() +
                                "' && " + HangGuard() + "env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                display.Display() + " ./lumbrix --draw-shots-only --input-script " +
                                file.string() + " --quit-after-frames 1160 > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << program.Err();
    ASSERT_EQ(WEXITSTATUS(status), 0) << program.Err();

    std::vector<PlanetsPicture> shots;
    for (int i = 0; i < 7; ++i) {
        const fs::path shot = program.Folder() / ("planet" + std::to_string(i) + ".png");
        ASSERT_TRUE(fs::exists(shot)) << shot;
        shots.push_back(PlanetsRead(shot));
        ASSERT_FALSE(shots.back().Pixels.empty()) << shot;
    }
    for (int i = 0; i < 7; ++i) {
        for (int j = i + 1; j < 7; ++j)
            EXPECT_GT(PlanetsDifference(shots[i], shots[j]), 0.01) << i << " and " << j;
    }

    // Four by two at half size, the eighth cell black.
    const int cellW = shots[0].Width / 2;
    const int cellH = shots[0].Height / 2;
    const int sheetW = cellW * 4;
    const int sheetH = cellH * 2;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * sheetH * 3, 0);
    for (int i = 0; i < 7; ++i) {
        const PlanetsPicture& shot = shots[static_cast<std::size_t>(i)];
        ASSERT_EQ(shot.Width, shots[0].Width);
        ASSERT_EQ(shot.Height, shots[0].Height);
        const int ox = (i % 4) * cellW;
        const int oy = (i / 4) * cellH;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum +=
                                shot.Pixels[(static_cast<std::size_t>(2 * y + dy) * shot.Width + 2 * x + dx) *
                                                3 +
                                            c];
                    sheet[(static_cast<std::size_t>(oy + y) * sheetW + ox + x) * 3 + c] =
                        static_cast<std::uint8_t>(sum / 4);
                }
            }
        }
    }
    const std::string out = LUMBRIX_BUILD_DIR + "/menu-planets-sheet.png";
    EXPECT_NE(stbi_write_png(out.c_str(), sheetW, sheetH, 3, sheet.data(), sheetW * 3), 0) << out;
}

} // namespace lumbrix::test::planets
