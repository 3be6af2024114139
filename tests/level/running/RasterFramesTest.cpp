// Busy levels of the pack, and a level paused and finished under its panels, drawn by the game's
// renderer on the GL canvas and on the CPU canvas: the same frame, and pictures that agree (mean
// difference at most 2/255, no 16 x 16 block more than 16/255 apart on average); the CPU canvas in
// two bands of rows draws the same pixels as in one.

#include "config/LumbrixConfig.h"
#include "config/ScreenFit.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "game/headless/HarnessServices.h"
#include "level/LumbrixGame.h"
#include "platform/canvas/raster/RasterCanvas.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/LevelNumbers.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "tests/platform/render/PictureDifference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {
namespace {

constexpr int Width = 480;
constexpr int Height = 270;

class RasterFramesTest : public ::testing::Test {
protected:
    RasterFramesTest() {
        const ScreenFit fit = ScreenFit::For(Width, Height);
        LumbrixConfig::SetRootSize(fit.RootSize);
        LumbrixConfig::SetAspectRatio(
            LumbrixConfig::ChooseAspectRatio(static_cast<float>(Width), static_cast<float>(Height)));
        scale = fit.Scale;
        Preferences::Reset();
        Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
        UserData::ResetInstance();
        platform.Start(game);
    }
    ~RasterFramesTest() override {
        tarvel2d::SoundManager::Reset();
        Preferences::Reset();
        UserData::ResetInstance();
        LumbrixConfig::SetRootSize(rootBefore);
        LumbrixConfig::SetAspectRatio(bucketBefore);
    }

    // A screen node at the fit's scale, for the levels to go on.
    std::shared_ptr<tarvel2d::Node> Screen() {
        auto screen = std::make_shared<tarvel2d::Node>();
        screen->SetScaleVec({scale, scale});
        game.Scene().AddChild(screen, 0);
        return screen;
    }
    std::shared_ptr<LumbrixGame> Load(tarvel2d::Node& screen, int file) {
        auto level = std::make_shared<LumbrixGame>(LevelNumbers::ChapterOf(file).value_or(0));
        screen.AddChild(level, 0);
        level->LoadLevelIndex(file);
        return level;
    }
    void Run(int frames) {
        for (int frame = 0; frame < frames; ++frame)
            platform.Frame(1.0f / 60.0f);
    }
    // The frame on both canvases, compared; the CPU canvas's pixels.
    std::vector<uint8_t> ExpectAlike(canvas::RasterCanvas& raster) {
        const auto gl = platform.Pixels();
        auto cpu = platform.PixelsOn(raster);
        const auto d = render_test::PictureDifference::Of(gl, cpu, Width, Height);
        EXPECT_LE(d.Mean, 2.0);
        EXPECT_LE(d.WorstBlock, 16.0);
        return cpu;
    }

    tarvel2d::Vector2 rootBefore = LumbrixConfig::RootSize();
    AspectRatio bucketBefore = LumbrixConfig::GetAspectRatio();
    float scale = 1.0f;
    HeadlessPlatform platform{Width, Height, LUMBRIX_BUILD_DIR};
    HeadlessGame game;
};

TEST_F(RasterFramesTest, BusyLevelsLookTheSameOnBothCanvases) {
    canvas::RasterCanvas raster(Width, Height);
    canvas::RasterCanvas banded(Width, Height);
    banded.SetBands(2);
    const auto screen = Screen();
    for (const int file : {85, 93, 55, 168, 134}) {
        SCOPED_TRACE("level " + std::to_string(file));
        const auto level = Load(*screen, file);
        Run(30);
        const auto cpu = ExpectAlike(raster);
        // Two bands of rows on threads of their own: the same pixels.
        EXPECT_EQ(platform.PixelsOn(banded), cpu);
        level->RemoveFromParent();
        level->Dispose();
    }
}

// The level's panels over it: paused, and finished with its score coming in.
TEST_F(RasterFramesTest, PanelsLookTheSameOnBothCanvases) {
    canvas::RasterCanvas raster(Width, Height);
    const auto screen = Screen();
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "paused");
        const auto level = Load(*screen, 134);
        Run(30);
        if (finished)
            level->Finish({0.0f, 0.0f});
        else
            level->OpenPausePanel();
        Run(90);
        ExpectAlike(raster);
        level->RemoveFromParent();
        level->Dispose();
    }
}

} // namespace
} // namespace lumbrix::test
