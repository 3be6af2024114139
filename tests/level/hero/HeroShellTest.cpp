// The hero drawn by the program's shell on the software device: level 1010 in four styles while the
// hero falls (its ribbon or trail behind it), and the smoke of a spike death. The pictures go to the
// build folder (hero-tail-*.png, hero-explosion.png) for people to look at.

#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Log.h"
#include "flow/LevelApplication.h"
#include "flow/text/Messages.h"
#include "level/LumbrixGame.h"
#include "level/headless/HarnessServices.h"
#include "level/hero/BlackTail.h"
#include "level/hero/HeroBodyClip.h"
#include "level/hero/HeroExplosion.h"
#include "level/hero/HeroTail.h"
#include "objects/particles/Explosion.h"
#include "platform/entry/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XvfbDisplay.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The level application's errors, for the failure message.
class HeroShellLog : public tarvel2d::ILoggerFactory {
public:
    // Warnings and anything above them pass; lower levels are turned away.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level >= tarvel2d::LogLevel::Warning;
    }
    // Each message goes on a line of its own, so the failure message in Shoot reads as a list.
    void Write(const tarvel2d::LogEntry& entry) override { Lines += entry.Message + "\n"; }
    std::string Lines;
};

// One virtual display serves the whole suite, while each test gets a fresh temporary folder
// holding its own content tree, built in SetUp and read by Shoot.
class HeroShellTest : public ::testing::Test {
protected:
    // The display starts once for all tests, and each Shoot points DISPLAY at it.
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    // Without a running display nothing can be drawn, so the test is skipped rather than failed.
    void SetUp() override {
        if (!display_->Running())
            GTEST_SKIP() << "Xvfb could not start";
        // The build's content, with level 1010 also under the sample numbers of other chapters; the
        // texts beside the content, as beside the program.
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = build / "Assets/Content";
        fs::create_directories(Root());
        // Resources sits beside Assets in the temporary folder, as it does in the build.
        fs::create_directory_symlink(build / "Resources", folder.Path() / "Resources");
        // Every content entry but Levels is linked rather than copied, so the levels folder is a
        // real folder that can take new files without touching the build.
        for (const auto& entry : fs::directory_iterator(content)) {
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), Root() / entry.path().filename());
        }
        // In the base folder and in both bucket folders, level 1010's file is also copied as 1110,
        // 1310 and 1610, the level numbers the tail test plays in chapters 1, 3 and 6.
        for (const char* bucket : {"", "16X9", "4X3"}) {
            const fs::path levels = Root() / "Levels" / bucket;
            fs::create_directories(levels);
            for (const int number : {1010, 1110, 1310, 1610})
                fs::copy_file(content / "Levels" / bucket / "level1010iPhone.xml",
                              levels / ("level" + std::to_string(number) + "iPhone.xml"));
        }
    }
    fs::path Root() const { return folder.Path() / "Assets" / "Content"; }

    // Plays the level in the shell for that many frames of 1/60 s, running before(frame) ahead of
    // each frame's update, and writes the last frame to build/<name>.png.
    void Shoot(int32_t level, int32_t frames, const std::string& name,
               const std::function<void(lumbrix::LumbrixGame&, int32_t)>& before) {
        // These are set before the shell starts SDL, so it opens on the virtual display with the
        // X11 driver and a silent dummy audio driver.
        setenv("DISPLAY", display_->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The window is fixed at 800 x 600, neither maximized nor full screen, which the size
        // check on the captured frame relies on.
        lumbrix::MemoryWindowSettings settings;
        settings.SetInt(lumbrix::WindowPreferences::WidthKey, 800);
        settings.SetInt(lumbrix::WindowPreferences::HeightKey, 600);
        settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
        settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
        tarvel2d::NullAudioBackend audio;
        // The software renderer draws without a GPU, which Xvfb does not offer.
        const lumbrix::DesktopOptions options = lumbrix::DesktopOptions::Parse({"--renderer", "software"});
        const std::string root = Root().string();
        // The lambda captures level and root by value, so it holds its own copies of them.
        lumbrix::SdlApplication shell(
            audio, options, fs::temp_directory_path().string(),
            [level, root] { return std::make_unique<lumbrix::LevelApplication>(level, root); },
            &lumbrix::MakeCanvasShellRenderer, settings);
        // The texts come from beside the content, not from beside the test program.
        lumbrix::HarnessFiles texts(folder.Path().string());
        // Reset with no argument at the end of Shoot puts the default texts back.
        lumbrix::Messages::Reset(&texts);
        auto log = std::make_shared<HeroShellLog>();
        // The previous log factory is kept and set back after the frames, so later tests log as
        // before.
        const std::shared_ptr<tarvel2d::ILoggerFactory> previous = tarvel2d::Log::Factory();
        tarvel2d::Log::SetFactory(log);
        // Capture is switched on before the first frame is drawn, so LastFrame has pixels to
        // return.
        shell.SetCaptureFrames(true);
        shell.Start();
        auto& application = static_cast<lumbrix::LevelApplication&>(shell.Game());
        application.Update(0.0f);
        // Frames count from 1, so the frame number handed to before(frame) is the number of steps
        // taken so far; 270 frames are 4.5 s of game time.
        for (int32_t frame = 1; frame <= frames; ++frame) {
            shell.PumpEvents();
            // The level starts with the first update.
            if (before && application.Level() != nullptr)
                before(*application.Level(), frame);
            // A fixed step keeps the game time at frames / 60 whatever the real frame rate.
            application.Update(1.0f / 60.0f);
            shell.DrawFrame();
        }
        // The log is set back before the checks, because a failing ASSERT leaves Shoot at once.
        tarvel2d::Log::SetFactory(previous);
        EXPECT_FALSE(application.Failed()) << log->Lines;
        ASSERT_NE(application.Level(), nullptr);
        const std::vector<uint8_t>& picture = shell.LastFrame();
        // RGBA at 4 bytes a pixel: 800 x 600 x 4 = 1,920,000 bytes.
        ASSERT_EQ(picture.size(), 800u * 600u * 4u);
        const std::string path = std::string(LUMBRIX_BUILD_DIR) + "/" + name + ".png";
        // Rows are packed with no padding: 800 x 4 = 3200 bytes each.
        stbi_write_png(path.c_str(), 800, 600, 4, picture.data(), 800 * 4);
        // SDL is shut down here, so each Shoot starts and stops it by itself.
        shell.Dispose();
        SDL_Quit();
        lumbrix::Messages::Reset();
    }

    lumbrix::test::TempFolder folder;
    static inline XvfbDisplay* display_ = nullptr;
};

TEST_F(HeroShellTest, TheFallingHeroDrawsTheTailOfEachStyle) {
    struct Case {
        int32_t Level;
        int32_t Chapter;
        const char* Name;
        bool Ribbon;
    };
    for (const Case& c : {Case{1010, 0, "hero-tail-normal", true}, Case{1310, 3, "hero-tail-white", true},
                          Case{1110, 1, "hero-tail-black", false}, Case{1610, 6, "hero-tail-6", false}}) {
        SCOPED_TRACE(c.Name);
        float speed = 0.0f;
        bool ribbon = false;
        std::size_t trailPoints = 0;
        // The lambda overwrites speed, ribbon and trailPoints every frame, so the checks after
        // Shoot see the values from frame 270.
        Shoot(c.Level, 270, c.Name, [&](lumbrix::LumbrixGame& level, int32_t) {
            EXPECT_EQ(level.ChapterIndex(), c.Chapter);
            auto hero = level.Hero();
            ASSERT_NE(hero, nullptr);
            speed = hero->Speed();
            ribbon = hero->Tail() != nullptr && hero->Tail()->Visible();
            trailPoints = hero->BlackTails() ? hero->BlackTails()->front()->Points().size() : 0;
        });
        // Falling off the ledge, the tail trailing behind.
        EXPECT_GT(speed, 3.0f);
        // The normal and white styles show a ribbon; the black style and chapter 6 leave a trail
        // of points instead.
        EXPECT_EQ(ribbon, c.Ribbon);
        if (!c.Ribbon)
            EXPECT_GT(trailPoints, 10u);
    }
}

TEST_F(HeroShellTest, SpikesBurstTheHeroIntoSmoke) {
    constexpr int32_t explodeAt = 120;
    std::size_t puffs = 0;
    bool heroShown = true;
    // Shoot runs 120 + 24 = 144 frames, so the picture is taken 24 frames after Explode.
    Shoot(1010, explodeAt + 24, "hero-explosion", [&](lumbrix::LumbrixGame& level, int32_t frame) {
        auto hero = level.Hero();
        ASSERT_NE(hero, nullptr);
        if (frame == explodeAt)
            hero->Explode();
        // puffs keeps the count from the last frame that had a burst, here frame 144, where 14
        // puffs are expected.
        if (hero->CurrentExplosion() && hero->CurrentExplosion()->Burst())
            puffs = hero->CurrentExplosion()->Burst()->LiveParticles().size();
        // Any opacity other than exactly 1 counts as hidden, so a hero fading after the explosion
        // passes.
        heroShown = hero->View()->OpacityFloat() == 1.0f;
    });
    EXPECT_EQ(puffs, 14u);
    EXPECT_FALSE(heroShown);
}

} // namespace
