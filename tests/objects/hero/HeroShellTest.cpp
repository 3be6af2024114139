// The hero drawn by the program's shell on the software device: level 1010 in four styles while the
// hero falls (its ribbon or trail behind it), and the smoke of a spike death. The pictures go to the
// build folder (hero-tail-*.png, hero-explosion.png) for people to look at.

#include "widgets/text/Messages.h"
#include "level/LumbrixGame.h"
#include "game/headless/HarnessServices.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/hero/HeroExplosion.h"
#include "objects/hero/HeroTail.h"
#include "objects/particles/Explosion.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <box2d/box2d.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class HeroShellTest : public lumbrix::test::LevelShotTest {
protected:
    void SetUp() override {
        LevelShotTest::SetUp();
        if (IsSkipped())
            return;
        // The build's content, with level 1010 also under the sample numbers of other chapters; the
        // texts beside the content, as beside the program.
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = build / "Assets/Content";
        fs::create_directories(Root());
        fs::create_directory_symlink(build / "Resources", folder.Path() / "Resources");
        for (const auto& entry : fs::directory_iterator(content)) {
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), Root() / entry.path().filename());
        }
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
        lumbrix::test::ShotSetup setup;
        setup.Content = Root().string();
        setup.Logged = tarvel2d::LogLevel::Warning;
        lumbrix::test::LevelShell shell(*display_, level, setup);
        // The texts come from beside the content, not from beside the test program.
        lumbrix::HarnessFiles texts(folder.Path().string());
        lumbrix::Messages::Reset(&texts);
        shell.Start();
        auto& application = shell.Application();
        for (int32_t frame = 1; frame <= frames; ++frame)
            shell.Step([&] {
                // The level starts with the first update.
                if (before && application.Level() != nullptr)
                    before(*application.Level(), frame);
            });
        shell.Finish();
        EXPECT_FALSE(application.Failed()) << shell.Logged();
        ASSERT_NE(application.Level(), nullptr);
        const std::vector<uint8_t>& picture = shell.LastFrame();
        ASSERT_EQ(picture.size(), 800u * 600u * 4u);
        shell.Save(name + ".png");
        lumbrix::Messages::Reset();
    }

    lumbrix::test::TempFolder folder;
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
        Shoot(c.Level, 270, c.Name, [&](lumbrix::LumbrixGame& level, int32_t) {
            EXPECT_EQ(level.ChapterIndex(), c.Chapter);
            auto hero = level.Registry().One<lumbrix::HeroBodyClip>();
            ASSERT_NE(hero, nullptr);
            speed = hero->Speed();
            ribbon = hero->Tail() != nullptr && hero->Tail()->Visible();
            trailPoints = hero->BlackTails() ? hero->BlackTails()->front()->Points().size() : 0;
        });
        // Falling off the ledge, the tail trailing behind.
        EXPECT_GT(speed, 3.0f);
        EXPECT_EQ(ribbon, c.Ribbon);
        if (!c.Ribbon)
            EXPECT_GT(trailPoints, 10u);
    }
}

TEST_F(HeroShellTest, SpikesBurstTheHeroIntoSmoke) {
    constexpr int32_t explodeAt = 120;
    std::size_t puffs = 0;
    bool heroShown = true;
    Shoot(1010, explodeAt + 24, "hero-explosion", [&](lumbrix::LumbrixGame& level, int32_t frame) {
        auto hero = level.Registry().One<lumbrix::HeroBodyClip>();
        ASSERT_NE(hero, nullptr);
        if (frame == explodeAt)
            hero->Explode();
        if (hero->CurrentExplosion() && hero->CurrentExplosion()->Burst())
            puffs = hero->CurrentExplosion()->Burst()->LiveParticles().size();
        heroShown = hero->View()->OpacityFloat() == 1.0f;
    });
    EXPECT_EQ(puffs, 14u);
    EXPECT_FALSE(heroShown);
}

} // namespace
