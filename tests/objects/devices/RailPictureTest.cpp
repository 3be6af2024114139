// A draggable platform's rail drawn by the shell on a small and a large screen. The large one draws
// the double-resolution atlas at half scale, so the rail must come out as long, against the
// platform, as it does with the normal atlas.

#include "engine/scene/Sprite.h"
#include "level/LumbrixGame.h"
#include "tests/support/Needs.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {
namespace {

std::shared_ptr<tarvel2d::Sprite> FindFrame(const std::shared_ptr<tarvel2d::Node>& node, const std::string& name) {
    if (auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(node);
        sprite && sprite->SpriteData() && sprite->SpriteData()->Name() == name)
        return sprite;
    for (const auto& child : node->Children())
        if (auto found = FindFrame(child, name))
            return found;
    return nullptr;
}

// The columns, first to last, where the frame changes when the node is hidden: how wide the node
// shows. Both frames are drawn from the same update, so nothing else moves between them.
struct Span {
    int First = -1;
    int Last = -1;
    int Width() const { return First < 0 ? 0 : Last - First + 1; }
};

Span ShownSpan(LevelShell& shell, tarvel2d::Node& node, int width) {
    shell.Shell().DrawFrame();
    const std::vector<uint8_t> shown = shell.LastFrame();
    node.SetVisible(false);
    shell.Shell().DrawFrame();
    const std::vector<uint8_t> hidden = shell.LastFrame();
    node.SetVisible(true);
    Span span;
    for (std::size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
        const int change = std::abs(shown[i] - hidden[i]) + std::abs(shown[i + 1] - hidden[i + 1]) +
                           std::abs(shown[i + 2] - hidden[i + 2]);
        if (change < 24)
            continue;
        const int x = static_cast<int>((i / 4) % static_cast<std::size_t>(width));
        span.First = span.First < 0 ? x : std::min(span.First, x);
        span.Last = std::max(span.Last, x);
    }
    return span;
}

TEST(RailPicture, TheRailReachesPastThePlatformWithEitherAtlas) {
    // The level's platform may slide 102 pixels either way: the rail is 2 x (102 + 40) = 284 long
    // under a platform 160 long.
    constexpr float RailOverPlatform = 284.0f / 160.0f;
    std::vector<int> railWidths;
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1024, 576}, {1536, 864}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        // The canvas, and so the atlas, follows the screen's size.
        XvfbDisplay display(size + "x24");
        LUMBRIX_NEEDS(display.Running(), "a " << size << " X server: " << display.Problem());
        TempFolder folder;
        ShotSetup setup;
        setup.Width = width;
        setup.Height = height;
        setup.SaveFolder = folder.Path().string();
        LevelShell shell(display, 18, setup);
        shell.Start();
        for (int frame = 0; frame < 30; ++frame)
            shell.Step();
        shell.Finish();
        ASSERT_NE(shell.Application().Level(), nullptr) << shell.Logged();
        const auto& content = shell.Application().Level()->ContentNode();
        const auto rail = FindFrame(content, "common/McDragLimit");
        const auto platform = FindFrame(content, "common/McDragView_5");
        ASSERT_TRUE(rail && platform);
        const Span railSpan = ShownSpan(shell, *rail, width);
        const Span platformSpan = ShownSpan(shell, *platform, width);
        shell.Shell().DrawFrame();
        shell.Save("rail" + std::to_string(width) + ".png");
        ASSERT_GT(platformSpan.Width(), 0);
        // Out from under the platform on both sides, as long against it as designed.
        EXPECT_LT(railSpan.First, platformSpan.First - 10);
        EXPECT_GT(railSpan.Last, platformSpan.Last + 10);
        EXPECT_NEAR(static_cast<float>(railSpan.Width()) / static_cast<float>(platformSpan.Width()),
                    RailOverPlatform, 0.05f);
        railWidths.push_back(railSpan.Width());
    }
    ASSERT_EQ(railWidths.size(), 2u);
    EXPECT_NEAR(static_cast<float>(railWidths[1]) / static_cast<float>(railWidths[0]), 1.5f, 0.02f);
}

} // namespace
} // namespace lumbrix::test
