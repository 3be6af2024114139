// The one-level program's shell on the software device draws a level of hazards: the spikes, the
// flower with its stem and eye, a teleport pair's rings and a block (build/hazards.png).
#include "tests/objects/hazards/HazardFixture.h"

#include "world/builder/LevelBuilderBase.h"
#include "objects/hazards/SpikesFlowerBodyClip.h"
#include "objects/particles/Portal.h"
#include "objects/teleports/TeleportBodyClip.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <functional>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// Renders a hazard level through LevelShell on the software display and checks the picture.
// ContentWithLevel builds a content folder from the build's content with the test level added. The
// test runs the shell for 90 frames, saves the last frame as hazards.png, and counts pixels in
// colour ranges that only the flower, the round spikes and the block should produce. It also
// checks that the flower made its eye and that the first teleport's portal has opened.
constexpr int HazardShotWidth = 800;
constexpr int HazardShotHeight = 600;

class HazardPictureTest : public LevelShotTest {
protected:
    // The build's content with the level written as the given number in every aspect folder.
    fs::path ContentWithLevel(const HazardLevel& level, int number) {
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path built = build / "Assets/Content";
        // Every entry except Levels is linked from the build, so only the level files are new and
        // the rest of the content is shared without copying.
        const fs::path content = folder_.Path() / "Assets/Content";
        fs::create_directories(content);
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), content / entry.path().filename());
        // The number becomes the file name, so 1086 gives level1086iPhone.xml. The same level is
        // written into the plain, 16X9 and 4X3 Levels folders, so each of them holds it.
        const std::string name = "level" + std::to_string(number) + "iPhone.xml";
        for (const char* bucket : {"", "16X9", "4X3"}) {
            fs::create_directories(content / "Levels" / bucket);
            level.Write(content / "Levels" / bucket, name);
        }
        return content;
    }

    TempFolder folder_;
};

TEST_F(HazardPictureTest, SpikesTheFlowerTheTeleportRingsAndABlockAreDrawn) {
    // At 1066 by 640 the sky's y is 1.5 × 640 - 640 = 320, which is the middle of the level's
    // height.
    HazardLevel level(1066, 640);
    level
        .Box("s", 6, 4.5f, 2.4f, 0.6f,
             {{"clipType", "SimpleSpikesBodyClip"}, {"viewType", "McSimpleSpikesView"}}, 1.0f)
        .Box("c", 13, 9, 1.6f, 1.6f,
             {{"clipType", "SimpleSpikesBodyClip"}, {"viewType", "McCircleSpikesView"}}, 0.8f)
        .Circle("f1", 20, 4.2f, 1.2f, {{"clipType", "SpikesFlowerBodyClip"}, {"viewType", "McSpikesView"}},
                0.7f)
        .Teleport("ta", 27, 12, {{"color", "0"}, {"viewType", "McTeleportView"}})
        .Teleport("tb", 32, 12, {{"color", "1"}, {"viewType", "McTeleportView"}})
        .Teleport("tc", 32, 17, {{"color", "1"}, {"viewType", "McTeleportView"}})
        .Box("b", 30, 3, 1, 1, {{"clipType", "DestroyOnHitClip"}, {"viewType", "McBreakBlockView"}})
        .Hero(3, 18)
        .Sky();
    const int number = 1086;
    const fs::path content = ContentWithLevel(level, number);
    ShotSetup setup;
    setup.Content = content.string();
    setup.Width = HazardShotWidth;
    setup.Height = HazardShotHeight;
    setup.SaveFolder = folder_.Path().string();
    setup.Logged = tarvel2d::LogLevel::Warning;
    LevelShell shell(*display_, number, setup);
    shell.Start();
    for (int frame = 1; frame <= 90; ++frame)
        shell.Step();
    shell.Finish();
    LevelApplication& application = shell.Application();
    EXPECT_FALSE(application.Failed()) << shell.Logged();
    ASSERT_NE(application.Level(), nullptr);
    const std::vector<uint8_t>& frame = shell.LastFrame();
    // 800 × 600 pixels at four bytes each is 1,920,000 bytes, and the pixel counts below depend on
    // that layout.
    ASSERT_EQ(frame.size(), HazardShotWidth * HazardShotHeight * 4u);
    shell.Save("hazards.png");

    LumbrixGame& running = *application.Level();
    auto object = [&running](const std::string& id) { return running.Builder()->Objects().at(id); };
    auto flower = std::dynamic_pointer_cast<SpikesFlowerBodyClip>(object("f1"));
    ASSERT_NE(flower, nullptr);
    EXPECT_NE(flower->Eye(), nullptr);
    auto teleport = std::dynamic_pointer_cast<TeleportBodyClip>(object("ta"));
    ASSERT_NE(teleport, nullptr);
    ASSERT_NE(teleport->GetPortal(), nullptr);
    EXPECT_GT(teleport->GetPortal()->CurrentScale(), 0.5f) << "the rings are open";

    // Colours nothing else in the level has: the flower's rosy petals, the round spikes' red
    // centre, the block's brown.
    const auto count = [&](const std::function<bool(int, int, int)>& look) {
        int found = 0;
        // Steps four bytes at a time and reads the first three as red, green and blue. The bound
        // keeps each pixel's four bytes inside the frame.
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
            found += look(frame[i], frame[i + 1], frame[i + 2]) ? 1 : 0;
        return found;
    };
    // The thresholds are loose boxes in colour space. Each check needs only a few dozen matches:
    // 60 for the flower and for the block, and 20 for the spikes' red centre.
    EXPECT_GT(count([](int r, int g, int b) { return r > 180 && g < 120 && b > 90 && b < 160; }), 60)
        << "flower";
    EXPECT_GT(count([](int r, int g, int b) { return r > 150 && g < 80 && b < 80; }), 20) << "round spikes";
    EXPECT_GT(count([](int r, int g, int b) {
                  return r > 120 && r < 200 && g > 70 && g < 150 && b < 90 && r > b + 60;
              }),
              60)
        << "block";
}

} // namespace
} // namespace lumbrix::test
