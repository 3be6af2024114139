// The scenery sample (levels 1086 to 1686, one content in the seven chapters): loaded by the
// harness it logs its seven backgrounds and its ball comes to rest against the rotator; the
// program's shell draws each chapter's version (build/scenery-0.png .. scenery-6.png); the program
// itself starts each of them.

#include "tests/objects/scenery/BackgroundFixture.h"
#include "tests/support/ProgramCopy.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <box2d/box2d.h>

#include <cmath>
#include <set>

namespace lumbrix::test {
namespace {

// Scenery levels sit 100 apart, one per chapter, starting at this number for chapter 0.
constexpr int kSceneryFirst = 1086;

// Maps a chapter index to its level number, for example chapter 3 → 1086 + 300 = 1386 and chapter
// 6 → 1686, the last one the tests use.
int SceneryNumber(int chapter) {
    return kSceneryFirst + 100 * chapter;
}

TEST(ScenerySampleTest, EachChapterLogsTheSevenBackgroundsAndTheBallRestsAgainstTheRotator) {
    // The logged kinds are compared as a vector, so both their order and their count must match
    // this list exactly.
    const std::vector<std::string> kinds = {"LightPowerBackground", "BackgroundBase",
                                            "SunBackground",        "MoveBackground",
                                            "RotatableBackground",  "RadiusRotatableBackground",
                                            "FadeBackground"};
    for (int chapter = 0; chapter < 7; ++chapter) {
        std::unique_ptr<LevelHarness> harness = MakeHarness(SampleLevel(SceneryNumber(chapter)));
        // ASSERT stops the whole test at the first chapter mismatch, so later chapters are not
        // checked after a wrong load.
        ASSERT_EQ(harness->Chapter(), chapter);
        EXPECT_EQ(BackgroundEvents(harness->TakeEvents()), kinds) << chapter;
        // One background object must exist per logged kind, so the log and the level's contents
        // agree in count.
        EXPECT_EQ(harness->Level().Backgrounds().Objects().size(), kinds.size());

        // 600 steps give the ball time to fall and settle. Fewer steps could leave it still moving
        // past the 0.05 speed limit below.
        for (int frame = 0; frame < 600; ++frame)
            harness->Step();
        b2Body* ball = harness->BodyOf("ball");
        b2Body* rotator = harness->BodyOf("r1");
        ASSERT_NE(ball, nullptr);
        ASSERT_NE(rotator, nullptr);
        // Radii 0.8 and 2: touching, at rest on the rotator's left.
        const b2Vec2 between = ball->GetPosition() - rotator->GetPosition();
        // 0.8 + 2 = 2.8 is the centre distance of two touching circles, with 0.1 of slack for
        // contact penetration.
        EXPECT_NEAR(between.Length(), 2.8f, 0.1f) << chapter;
        EXPECT_LT(between.x, 0.0f) << chapter;
        EXPECT_LT(ball->GetLinearVelocity().Length(), 0.05f) << chapter;
        // These are the events logged during the 600 steps. Any printed "nan" or "inf" means a
        // non-finite value reached the log.
        for (const std::string& event : harness->TakeEvents()) {
            EXPECT_EQ(event.find("nan"), std::string::npos) << event;
            EXPECT_EQ(event.find("inf"), std::string::npos) << event;
        }
    }
}

class SceneryPictureTest : public LevelShotTest {};

TEST_F(SceneryPictureTest, TheShellDrawsEachChaptersSceneryAsAPicture) {
    for (int chapter = 0; chapter < 7; ++chapter) {
        // 240 is passed to Draw along with the output file name scenery-N.png under the build
        // folder.
        const std::vector<uint8_t> frame =
            Draw(SceneryNumber(chapter), 240, "scenery-" + std::to_string(chapter) + ".png");
        // An 800×600 frame with four bytes (RGBA) per pixel.
        ASSERT_EQ(frame.size(), 800u * 600u * 4u) << chapter;
        // A drawn scene, not a plain fill: many colours.
        std::set<uint32_t> colours;
        // The loop samples every 7th pixel (a 28-byte stride) and packs R, G and B into one 24-bit
        // key, ignoring alpha. That is about 68,572 samples out of 480,000 pixels.
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4 * 7)
            colours.insert(frame[i] << 16 | frame[i + 1] << 8 | frame[i + 2]);
        EXPECT_GT(colours.size(), 200u) << chapter;
    }
}

class SceneryProgramTest : public ShotDisplayTest {};

TEST_F(SceneryProgramTest, TheProgramStartsEachChaptersSceneryAndQuitsCleanly) {
    // One program copy serves all seven runs.
    ProgramCopy program(true);
    for (int chapter = 0; chapter < 7; ++chapter) {
        const int number = SceneryNumber(chapter);
        // The program draws to the test display through x11 with no audio device, and leak reports
        // are off. --quit-after-frames 120 makes each run end by itself so the exit status can be
        // checked.
        const int status =
            program.Run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                            display_->Display(),
                        "--renderer software --level " + std::to_string(number) + " --quit-after-frames 120");
        EXPECT_EQ(status, 0) << number << "\n" << program.Err();
        // A successful start is shown by the "Level N loaded" line in the program's log, for
        // example "Level 1286 loaded" for chapter 2.
        EXPECT_NE(program.Log().find("Level " + std::to_string(number) + " loaded"), std::string::npos)
            << program.Log();
    }
}

} // namespace
} // namespace lumbrix::test
