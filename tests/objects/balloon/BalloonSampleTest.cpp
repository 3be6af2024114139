// Sample level 1581 end to end: levelrun drags the balloon's tail to the hero and the balloon
// carries the hero into the spikes; the program plays the level; its shell draws the balloon
// carrying the hero (build/balloon.png).

#include "level/LumbrixGame.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"
#include "tests/support/Needs.h"

#include <box2d/box2d.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// Runs levelrun on the shipped level for 900 frames with a scripted drag: at frame 120 a touch
// begins on the balloon's tail, at 121 it moves to the hero and at 122 it ends there. The output
// is captured in a file, which every assertion prints on failure.
TEST(BalloonProbe, TheBalloonOf1581CarriesTheHeroIntoTheSpikesBurstsAndComesBack) {
    const fs::path build(LUMBRIX_BUILD_DIR);
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    // Each path is wrapped in single quotes for the shell, so a build folder with spaces still
    // works. Stderr is merged into the same file, so error text reaches the assertions too.
    const std::string command = HangGuard() + "'" + (build / "levelrun").string() +
                                "' --chapter 5 --frames 900 --touch 120:@balloon.tail:begin --touch "
                                "121:@hero:move --touch 122:@hero:end '" +
                                (build / "Assets/Content/Levels/level1581iPhone.xml").string() + "' > '" +
                                out.string() + "' 2>&1";
    // On POSIX, std::system returns a wait status rather than an exit code. WIFEXITED is checked
    // first so that a run killed by a signal fails here instead of yielding a meaningless
    // WEXITSTATUS.
    const int status = std::system(command.c_str());
    const std::string text = ReadAll(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    ASSERT_EQ(WEXITSTATUS(status), 0) << text;

    // The events in order, each once at least.
    const std::vector<std::string> order = {"balloon linked hero at", "balloon explode hero at",
                                            "balloon burst after 40 swells", "restart soft",
                                            "balloon respawned"};
    // Each search starts just past the previous match, so the events must appear in this order.
    // For example, a "restart soft" printed only before the burst is not found.
    std::size_t at = 0;
    for (const std::string& event : order) {
        const std::size_t next = text.find(event, at);
        ASSERT_NE(next, std::string::npos) << event << " after offset " << at << "\n" << text;
        at = next + event.size();
    }
    // The hero rose at least 3 units between the link and the burst.
    const std::regex place(R"(balloon (linked|explode) hero at \(([-0-9.]+), ([-0-9.]+)\))");
    // These stay at 0 if no line matches. The earlier order check has already required both
    // events.
    float linked = 0.0f;
    float exploded = 0.0f;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        // The third group is the y coordinate. When a kind appears on several lines, the last one
        // wins.
        if (std::regex_search(line, match, place))
            (match[1] == "linked" ? linked : exploded) = std::stof(match[3]);
    }
    // The hero rising gives a positive difference, since y grows upward here (the other tests read
    // a larger y as higher).
    EXPECT_GE(exploded - linked, 3.0f) << text;
}

// For each bad target, the touch at frame 5 falls inside the 10 frames, so levelrun must exit with
// status 1 and print the message naming the target.
TEST(BalloonProbe, ATailTargetOfSomethingThatIsNoBalloonEndsTheRunNamingIt) {
    const fs::path build(LUMBRIX_BUILD_DIR);
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    // The same output file is reused, and the shell's '>' truncates it on each run.
    for (const auto& [target, message] :
         {std::pair<std::string, std::string>{"@hero.tail",
                                              "The body with the id `hero` is no balloon with a tail."},
          {"@nobody.tail", "No body in the level has the id `nobody`."}}) {
        SCOPED_TRACE(target);
        const std::string command = HangGuard() + "'" + (build / "levelrun").string() +
                                    "' --chapter 5 --frames 10 --touch 5:" + target + ":begin '" +
                                    (build / "Assets/Content/Levels/level1581iPhone.xml").string() + "' > '" +
                                    out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = ReadAll(out);
        ASSERT_TRUE(WIFEXITED(status)) << text;
        // EXPECT rather than ASSERT, so the second target is still tried when the first fails.
        EXPECT_EQ(WEXITSTATUS(status), 1) << text;
        EXPECT_NE(text.find(message), std::string::npos) << text;
    }
}

// Runs a copy of the program on a virtual X display with dummy audio, the software renderer and
// leak detection off. It quits by itself after 300 frames. It passes on exit code 0 with the load
// message in the log.
TEST(BalloonProgram, TheProgramPlaysLevel1581) {
    XvfbDisplay display;
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    ProgramCopy program(true);
    const int code = program.Run(
        "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display.Display(),
        "--renderer software --level 1581 --quit-after-frames 300");
    EXPECT_EQ(code, 0) << program.Log() << program.Err();
    EXPECT_NE(program.Log().find("Level 1581 loaded"), std::string::npos) << program.Log();
}

// Steps the shell frame by frame and links the balloon directly through LinkToHero instead of a
// touch. It stops once the hero has risen and the fur is fully inflated, then checks the pixels
// around the balloon in the last frame.
TEST(BalloonPicture, TheShellDrawsTheInflatedBalloonWithItsTailAndFurCarryingTheHero) {
    XvfbDisplay display;
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    constexpr int width = 800;
    constexpr int height = 600;
    TempFolder folder;
    ShotSetup setup;
    setup.Width = width;
    setup.Height = height;
    setup.SaveFolder = folder.Path().string();
    setup.Logged = tarvel2d::LogLevel::Warning;
    LevelShell shell(display, 1581, setup);
    shell.Start();
    LevelApplication& application = shell.Application();
    float start = 0.0f;
    bool carried = false;
    bool linking = false;
    std::string trace;
    // The loop ends after 600 frames, or earlier if the application drops its level.
    for (int frame = 1; frame <= 600 && application.Level() != nullptr; ++frame) {
        shell.Step();
        LumbrixGame& level = *application.Level();
        auto balloon = std::dynamic_pointer_cast<BaloonBodyClip>(level.Registry().Balloon());
        std::shared_ptr<HeroBodyClip> hero = level.Registry().One<HeroBodyClip>();
        // During the first frames the registry may not yet hold both objects, or the hero may have
        // no body.
        if (!balloon || !hero || !hero->Body())
            continue;
        // Once both play, the balloon takes the hero; the shot is taken when it has lifted the hero
        // 150 pixels, fully inflated.
        if (!linking && hero->Body()->GetType() == b2_dynamicBody &&
            balloon->Body()->GetType() == b2_dynamicBody) {
            linking = true;
            start = hero->Body()->GetPosition().y;
            balloon->LinkToHero();
        }
        // Every 30 frames a line of state is appended. It is shown only if the carry never
        // happens.
        if (frame % 30 == 0)
            trace += std::to_string(frame) + " linked=" + std::to_string(balloon->Linked()) +
                     " hero y=" + std::to_string(hero->Body()->GetPosition().y) +
                     " fur=" + std::to_string(balloon->CurrentFurRadius()) +
                     " type=" + std::to_string(hero->Body()->GetType()) +
                     " balloon y=" + std::to_string(balloon->Body()->GetPosition().y) +
                     " lift=" + std::to_string(balloon->Lift()) +
                     " enabled=" + std::to_string(balloon->Body()->IsEnabled()) +
                     " btype=" + std::to_string(balloon->Body()->GetType()) +
                     " mass=" + std::to_string(balloon->Body()->GetMass()) + "\n";
        // 5 units of body position are 5 × 30 = 150 pixels.
        if (balloon->Linked() && hero->Body()->GetPosition().y > start + 5.0f &&
            balloon->CurrentFurRadius() >= BaloonBodyClip::InflatedFurRadius) {
            carried = true;
            break;
        }
    }
    shell.Finish();
    EXPECT_TRUE(carried) << shell.Logged() << trace;
    EXPECT_FALSE(application.Failed()) << shell.Logged();
    const std::vector<uint8_t> frame = shell.LastFrame();
    // Four bytes per pixel: 800 × 600 × 4 = 1,920,000.
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(width * height * 4));
    shell.Save("balloon.png");
    // The level fills the window's width between bars above and below: where the balloon is drawn.
    const auto lit = [&frame](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        return frame[i] > 8 || frame[i + 1] > 8 || frame[i + 2] > 8;
    };
    // The middle column is scanned down to the first lit row, which is the top of the level below
    // the upper bar. If no row is lit, the scan stops at the last row.
    int top = 0;
    while (top < height - 1 && !lit(width / 2, top))
        ++top;
    LumbrixGame& level = *application.Level();
    // Window pixels per level pixel. For example, a level 1600 pixels wide in this 800-pixel
    // window gives k = 0.5.
    const float k = static_cast<float>(width) / level.LevelSize().X;
    const b2Vec2 centre = level.Registry().Balloon()->Body()->GetPosition();
    // Metres × 30 gives level pixels, and × k gives window pixels. Rows are flipped because level
    // y grows upward. For example, with a level height of 800, a balloon at y 600 pixels and k =
    // 0.5, cy = top + 100.
    const int cx = static_cast<int>(k * centre.x * 30.0f);
    const int cy = top + static_cast<int>(k * (level.LevelSize().Y - centre.y * 30.0f));
    // Near the balloon: the black tail hanging to the hero and the green fur.
    int black = 0;
    int fur = 0;
    // A 101 × 101 square centred on the balloon. Pixels falling outside the frame are skipped.
    for (int dy = -50; dy <= 50; ++dy)
        for (int dx = -50; dx <= 50; ++dx) {
            const int x = cx + dx;
            const int y = cy + dy;
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
            const int r = frame[i];
            const int g = frame[i + 1];
            const int b = frame[i + 2];
            // Black needs all three channels under 24. Fur needs green to exceed both red and blue
            // by more than 40.
            black += r < 24 && g < 24 && b < 24 ? 1 : 0;
            fur += g > r + 40 && g > b + 40 ? 1 : 0;
        }
    // At least 60 pixels of each are required inside the square.
    EXPECT_GE(black, 60) << "the tail at (" << cx << ", " << cy << ")";
    EXPECT_GE(fur, 60) << "the fur at (" << cx << ", " << cy << ")";
}

} // namespace
} // namespace lumbrix::test
