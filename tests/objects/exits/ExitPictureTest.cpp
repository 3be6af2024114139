// The one-level program's shell on the software device draws sample level 1030: the open exit
// ring and the energies' sparks where the exit and the energies are (build/exit-energy.png), and
// in the black style the rising lights (build/weather-black.png).
#include "world/builder/LevelBuilderBase.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "level/LumbrixGame.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/exits/EnergyPart.h"
#include "objects/particles/GravityParticleSystem.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/Portal.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <filesystem>
#include <functional>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

constexpr int ShotWidth = 800;
constexpr int ShotHeight = 600;

struct Rgb {
    int R, G, B;
};

class ExitPictureTest : public LevelShotTest {
protected:
    // Content that is the build's, with the texts beside it as beside the program, and sample 1030
    // under its own number and under another that plays it in another chapter.
    fs::path ContentWithLevel(int number) {
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path built = build / "Assets/Content";
        const fs::path content = folder_.Path() / "Assets/Content";
        fs::create_directories(content);
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), content / entry.path().filename());
        for (const char* bucket : {"", "16X9", "4X3"}) {
            fs::create_directories(content / "Levels" / bucket);
            for (const int copy : {1030, number})
                if (!fs::exists(content / "Levels" / bucket /
                                ("level" + std::to_string(copy) + "iPhone.xml")))
                    fs::copy_file(built / "Levels" / bucket / "level1030iPhone.xml",
                                  content / "Levels" / bucket /
                                      ("level" + std::to_string(copy) + "iPhone.xml"));
        }
        return content;
    }

    // Plays the level in the shell, frames of 1/60 s, until ready says so (at most 600 frames),
    // then hands over the level and the last frame.
    void Play(int number, const std::function<bool(LumbrixGame&)>& ready,
              const std::function<void(LumbrixGame&, const std::vector<uint8_t>&)>& check) {
        const fs::path content = ContentWithLevel(number);
        ShotSetup setup;
        setup.Content = content.string();
        setup.Width = ShotWidth;
        setup.Height = ShotHeight;
        setup.SaveFolder = folder_.Path().string();
        setup.Logged = tarvel2d::LogLevel::Warning;
        LevelShell shell(*display_, number, setup);
        shell.Start();
        LevelApplication& application = shell.Application();
        for (int frame = 1; frame <= 600; ++frame) {
            shell.Step();
            if (application.Level() == nullptr || ready(*application.Level()))
                break;
        }
        shell.Finish();
        EXPECT_FALSE(application.Failed()) << shell.Logged();
        if (application.Level() != nullptr && shell.WholeFrame())
            check(*application.Level(), shell.LastFrame());
        else
            ADD_FAILURE() << "no level or no frame";
    }

    static void Save(const std::vector<uint8_t>& frame, const std::string& name) {
        LevelShell::SavePicture(frame, name, ShotWidth, ShotHeight);
    }

    // Where a point of the level (pixels, y up) lands in the frame: the level's width spans the
    // picture between the black bars at its sides, and this level, wider than the window, has its
    // top at the top.
    static tarvel2d::Vector2 OnScreen(const LumbrixGame& level, const std::vector<uint8_t>& frame,
                                      tarvel2d::Vector2 point) {
        const std::size_t row = static_cast<std::size_t>(ShotHeight / 4) * ShotWidth;
        const auto lit = [&](int x) {
            const std::size_t i = (row + static_cast<std::size_t>(x)) * 4;
            return frame[i] > 8 || frame[i + 1] > 8 || frame[i + 2] > 8;
        };
        int left = 0;
        while (left < ShotWidth - 1 && !lit(left))
            ++left;
        int right = ShotWidth - 1;
        while (right > left && !lit(right))
            --right;
        const float k = static_cast<float>(right - left + 1) / level.LevelSize().X;
        return {static_cast<float>(left) + k * point.X, k * (level.LevelSize().Y - point.Y)};
    }

    // How many pixels within the radius of the place have the look asked for.
    static int Near(const std::vector<uint8_t>& frame, tarvel2d::Vector2 at, int radius,
                    const std::function<bool(Rgb)>& look) {
        int found = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(at.X) + dx;
                const int y = static_cast<int>(at.Y) + dy;
                if (x < 0 || y < 0 || x >= ShotWidth || y >= ShotHeight ||
                    dx * dx + dy * dy > radius * radius)
                    continue;
                const std::size_t i =
                    (static_cast<std::size_t>(y) * ShotWidth + static_cast<std::size_t>(x)) * 4;
                found += look({frame[i], frame[i + 1], frame[i + 2]}) ? 1 : 0;
            }
        return found;
    }

    TempFolder folder_;
};

TEST_F(ExitPictureTest, TheOpenRingAndTheEnergySparksAreDrawnWhereTheExitAndTheEnergiesAre) {
    // The shot is taken as soon as the ring is open.
    Play(
        1030,
        [](LumbrixGame& level) {
            return level.Registry().One<EndLevelBodyClip>() && level.Registry().One<EndLevelBodyClip>()->GetPortal() &&
                   level.Registry().One<EndLevelBodyClip>()->GetPortal()->CurrentScale() >= 0.999f;
        },
        [](LumbrixGame& level, const std::vector<uint8_t>& frame) {
            Save(frame, "exit-energy.png");
            std::shared_ptr<EndLevelBodyClip> exit = level.Registry().One<EndLevelBodyClip>();
            ASSERT_NE(exit, nullptr);
            ASSERT_NE(exit->GetPortal(), nullptr);
            Portal& portal = *exit->GetPortal();
            EXPECT_NEAR(portal.CurrentScale(), 1.0f, 1e-3f) << "the ring is open";
            const tarvel2d::Vector2 centre = OnScreen(level, frame, exit->PositionVec() * 30.0f);
            EXPECT_GT(centre.X, ShotWidth * 0.8f) << "the exit is at the bottom right";
            EXPECT_GT(centre.Y, ShotHeight * 0.5f);

            // The purple sparks add up to a near white about the exit, and nowhere near the
            // energies; the energies' yellow sparks circle each energy still waiting.
            const auto spark = [](Rgb c) { return c.R >= 230 && c.G >= 230 && c.B >= 230; };
            const auto yellow = [](Rgb c) { return c.R >= 200 && c.G >= 160 && c.B <= 140; };
            EXPECT_GE(Near(frame, centre, 20, spark), 20) << "the ring";
            EXPECT_EQ(Near(frame, centre, 20, yellow), 0);
            int waiting = 0;
            for (const auto& [id, object] : level.Builder()->Objects()) {
                auto energy = std::dynamic_pointer_cast<EnergyBodyClip>(object);
                if (!energy || energy->Collected())
                    continue;
                ++waiting;
                const tarvel2d::Vector2 at = OnScreen(level, frame, energy->PositionVec() * 30.0f);
                EXPECT_GE(Near(frame, at, 20, yellow), 20) << id;
                EXPECT_EQ(Near(frame, at, 20, spark), 0) << id;
            }
            EXPECT_GE(waiting, 2) << "the shot is taken before the hero reaches most energies";
        });
}

TEST_F(ExitPictureTest, TheBlackStyleDrawsItsRisingLights) {
    Play(
        1130, [](LumbrixGame& level) { return level.FrameCount() >= 60; },
        [](LumbrixGame& level, const std::vector<uint8_t>& frame) {
            Save(frame, "weather-black.png");
            EXPECT_EQ(level.ChapterIndex(), 1);
            EXPECT_EQ(level.Particles().WeatherKind, "BlueLights");
            ASSERT_NE(level.Particles().Weather, nullptr);
            GravityParticleSystem& lights = *level.Particles().Weather;
            EXPECT_EQ(lights.LiveParticles().size(), 20u);
            // Below the level the window is black; only the lights rising from there are drawn on it.
            int specks = 0;
            for (int y = ShotHeight * 4 / 5; y < ShotHeight; ++y)
                for (int x = 0; x < ShotWidth; ++x) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y) * ShotWidth + static_cast<std::size_t>(x)) * 4;
                    specks += frame[i + 2] > 15 && frame[i + 2] >= frame[i] ? 1 : 0;
                }
            EXPECT_GT(specks, 0);
        });
}

} // namespace
} // namespace lumbrix::test
