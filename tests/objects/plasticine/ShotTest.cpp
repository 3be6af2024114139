// The ground on the software device: sample level 1040 drawn by the program's shell as chapter
// indices 0, 1, 3 and 5 and during a drag; pictures written beside the build for people to look at.

#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/input/Touch.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "widgets/text/Messages.h"
#include "level/LumbrixGame.h"
#include "game/headless/HarnessServices.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineBorder.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;
using tarvel2d::Vector2;

constexpr int ShotWidth = 800;
constexpr int ShotHeight = 600;

// The level application with the probe's drag: a finger down on the ground at frame 120, pulled
// 60 pixels up from frame 124 on, held.
class DraggingLevelApplication : public LevelApplication {
public:
    DraggingLevelApplication(int32_t level, std::string root, bool drag)
        : LevelApplication(level, std::move(root)), drag_(drag) {}

    void Update(float seconds) override {
        LevelApplication::Update(seconds);
        ++frames_;
        LumbrixGame* level = Level();
        // The grass's flies hover where the pull-limit outline is looked for: they stay hidden.
        if (level != nullptr)
            level->Lighting().SetFlyOpacity(0.0f);
        if (!drag_ || level == nullptr || frames_ < 120)
            return;
        touch_.SetPosition(ToWindow(*level, frames_ < 124 ? Vector2(510, 300) : Vector2(510, 360)));
        if (frames_ == 120)
            level->TouchBegin(touch_);
        else
            level->TouchMove(touch_);
    }
    // Level pixels to the engine's touch coordinates.
    static Vector2 ToWindow(LumbrixGame& level, Vector2 levelPixels) {
        tarvel2d::Node& content = *level.ContentNode();
        content.RefreshParentTransformations();
        return tarvel2d::Matrix4x4::Transform(levelPixels, content.GetVisualState()->GlobalMatrix);
    }

private:
    bool drag_;
    int frames_ = 0;
    tarvel2d::Touch touch_;
};

struct Shot {
    std::vector<uint8_t> Pixels;
    bool Failed = true;
    bool Rim = false;
    int32_t Alpha = 0;
};

class PlasticineShotTest : public ShotDisplayTest {
protected:
    // Runs the level in the shell and keeps its last frame.
    static Shot Run(int32_t level, const std::string& root, bool drag, int frames) {
        ShotSetup setup;
        setup.Content = root;
        setup.Width = ShotWidth;
        setup.Height = ShotHeight;
        setup.QuitAfterFrames = frames;
        setup.Application = [drag](int32_t number, const std::string& content) {
            return std::make_unique<DraggingLevelApplication>(number, content, drag);
        };
        LevelShell shell(*display_, level, setup);
        shell.Run();
        Shot shot;
        auto& application = static_cast<DraggingLevelApplication&>(shell.Application());
        shot.Failed = application.Failed() || application.Level() == nullptr;
        if (shot.Failed)
            ADD_FAILURE() << "level " << level << (application.Failed() ? " failed to load" : " not running");
        if (!shot.Failed) {
            LumbrixGame& running = *application.Level();
            auto ground =
                std::dynamic_pointer_cast<PlasticineBodyClip>(running.GameBuilder()->Objects().at("ground"));
            shot.Rim = ground && ground->HighliteBorder() != nullptr;
            shot.Alpha = ground ? ground->OutBorder()->HighlightAlpha() : 0;
        }
        shot.Pixels = shell.LastFrame();
        return shot;
    }

    static void Write(const Shot& shot, const std::string& name) {
        LevelShell::SavePicture(shot.Pixels, name, ShotWidth, ShotHeight);
    }
};

struct Rgb {
    int R, G, B;
};

// The pixel at picture coordinates (from the top left).
Rgb Pixel(const Shot& shot, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * ShotWidth + static_cast<std::size_t>(x)) * 4;
    return {shot.Pixels[i], shot.Pixels[i + 1], shot.Pixels[i + 2]};
}

// How many pixels of the picture rectangle match.
template <class F> int Count(const Shot& shot, int x0, int y0, int x1, int y1, F match) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += match(Pixel(shot, x, y)) ? 1 : 0;
    return count;
}

bool Greyish(const Rgb& c, int low, int high) {
    return std::abs(c.R - c.G) <= 6 && std::abs(c.G - c.B) <= 6 && c.R >= low && c.R <= high;
}

// A content root beside the build's that also holds level 1040 numbered into other chapters.
std::string ChapterCopies(const fs::path& root) {
    const fs::path built = fs::path(LUMBRIX_BUILD_DIR) / "Assets/Content";
    const fs::path content = root / "Assets/Content";
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() != "Levels")
            fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    }
    // The texts, beside the content as beside the program.
    fs::create_directory_symlink(fs::path(LUMBRIX_BUILD_DIR) / "Resources", root / "Resources");
    // The levels folder's layout in every bucket, so the picture's places do not hang on a bucket's.
    for (const char* bucket : {"", "16X9", "4X3"}) {
        const fs::path from = built / "Levels";
        const fs::path to = content / "Levels" / bucket;
        fs::create_directories(to);
        for (const char* number : {"1040", "1140", "1340", "1540"})
            fs::copy_file(from / "level1040iPhone.xml", to / (std::string("level") + number + "iPhone.xml"));
    }
    return content.string();
}

TEST_F(PlasticineShotTest, TheGroundDrawsInEveryStyleAndShowsItsBumpAndPullLimitWhileDragged) {
    TempFolder folder;
    const std::string copies = ChapterCopies(folder.Path());
    const std::string built = copies;
    HarnessFiles texts(folder.Path().string());
    Messages::Reset(&texts);
    // At 800 x 600 the level shows its block across the middle of the picture in every chapter:
    // (300, 280) to (600, 380) lies inside it, its top near y 236 and its right end near x 690.
    auto black = [](const Rgb& c) { return c.R < 12 && c.G < 12 && c.B < 12; };
    auto inside = [&](const Shot& shot, auto match) { return Count(shot, 300, 280, 600, 380, match); };
    // All of it but a few pixels of edge shading.
    const int area = 301 * 101 * 95 / 100;

    const Shot normal = Run(1040, built, false, 90);
    ASSERT_FALSE(normal.Failed);
    Write(normal, "plasticine-normal.png");
    EXPECT_GE(inside(normal, black), area) << "a black fill";
    EXPECT_TRUE(normal.Rim);
    // The lit rim (the style's grey light fading into the black) shows on the block's right end,
    // toward the light at the top right, and not on its left end.
    auto rim = [](const Rgb& c) { return Greyish(c, 20, 90); };
    const int rightRim = Count(normal, 600, 236, 692, 300, rim);
    const int leftRim = Count(normal, 100, 236, 250, 300, rim);
    EXPECT_GT(rightRim, 200);
    EXPECT_LT(leftRim, rightRim / 4);
    EXPECT_EQ(normal.Alpha, 0) << "no outline without a drag";

    const Shot blackStyle = Run(1140, copies, false, 90);
    ASSERT_FALSE(blackStyle.Failed);
    Write(blackStyle, "plasticine-black.png");
    EXPECT_GE(inside(blackStyle, black), area);
    EXPECT_TRUE(blackStyle.Rim);

    const Shot white = Run(1340, copies, false, 90);
    ASSERT_FALSE(white.Failed);
    Write(white, "plasticine-white.png");
    EXPECT_GE(inside(white, [](const Rgb& c) { return Greyish(c, 202, 206); }), area) << "the 204 grey fill";
    EXPECT_TRUE(white.Rim);

    const Shot five = Run(1540, copies, false, 90);
    ASSERT_FALSE(five.Failed);
    Write(five, "plasticine-5.png");
    EXPECT_GE(inside(five, black), area);
    EXPECT_FALSE(five.Rim) << "no lit rim in chapter index 5";
    // The orange glow along the top surface, and nowhere in the other styles.
    auto orange = [](const Rgb& c) { return c.R > 150 && c.G > 50 && c.G * 10 < c.R * 7 && c.B * 2 < c.G; };
    EXPECT_GT(Count(five, 150, 220, 650, 245, orange), 300);
    EXPECT_EQ(Count(normal, 0, 0, ShotWidth - 1, ShotHeight - 1, orange), 0);

    const Shot drag = Run(1040, built, true, 170);
    ASSERT_FALSE(drag.Failed);
    Write(drag, "plasticine-drag.png");
    EXPECT_EQ(drag.Alpha, 102);
    // The bump: black where the sky was, left of the hero.
    EXPECT_GT(Count(drag, 335, 222, 370, 232, black), 300);
    EXPECT_EQ(Count(normal, 335, 222, 370, 232, black), 0);
    // The grey outline about 25 pixels out from the resting surface, where its left arc crosses the
    // sky: a row has a pixel there that the thin grey line makes plainly less coloured than the sky
    // drawn without it.
    auto spread = [](const Rgb& c) { return std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B}); };
    int greyedRows = 0;
    for (int y = 285; y <= 325; ++y) {
        bool greyed = false;
        for (int x = 76; x <= 94; ++x)
            greyed = greyed || spread(Pixel(drag, x, y)) + 8 <= spread(Pixel(normal, x, y));
        greyedRows += greyed ? 1 : 0;
    }
    EXPECT_GE(greyedRows, 20) << "the outline's left arc";
    Messages::Reset();
}

} // namespace
} // namespace lumbrix::test
