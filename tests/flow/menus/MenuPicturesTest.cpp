// The main menu, its planets and its level grid, drawn on the GL, CPU and Vulkan canvases alike.

#include "flow/menu/MainMenu.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "tests/level/running/CanvasPicturesFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace lumbrix::test {
namespace {

using MenuPicturesTest = CanvasPicturesTest;

// The share of pixels unlike the top left one: a picture, not a blank screen both canvases agree on.
double Varied(const std::vector<uint8_t>& pixels) {
    size_t unlike = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        unlike += std::memcmp(&pixels[i], pixels.data(), 4) != 0 ? 1 : 0;
    return static_cast<double>(unlike) / static_cast<double>(pixels.size() / 4);
}

TEST_F(MenuPicturesTest, ThePlanetsAndTheGridLookTheSameOnEveryCanvas) {
    canvas::RasterCanvas raster(Width, Height);
    const auto screen = Screen();
    auto menu = std::make_shared<MainMenu>();
    screen->AddChild(menu, 0);
    Run(60);
    {
        SCOPED_TRACE("planets");
        EXPECT_GT(Varied(ExpectAlike(raster)), 0.5);
    }
    menu->OnEnterKey();
    Run(90);
    ASSERT_TRUE(menu->LevelsShown());
    {
        SCOPED_TRACE("grid");
        EXPECT_GT(Varied(ExpectAlike(raster)), 0.5);
    }
    menu->RemoveFromParent();
    menu->Dispose();
}

} // namespace
} // namespace lumbrix::test
