#pragma once

// A screen drawn by the game's renderer on the GL canvas and on the CPU canvas, and the two pictures
// compared: mean difference at most 2/255, no 16 x 16 block more than 16/255 apart on average.

#include "config/LumbrixConfig.h"
#include "config/ScreenFit.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "game/headless/HarnessServices.h"
#include "platform/canvas/raster/RasterCanvas.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "tests/platform/render/PictureDifference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbrix::test {

class CanvasPairTest : public ::testing::Test {
protected:
    static constexpr int Width = 480;
    static constexpr int Height = 270;

    CanvasPairTest() {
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
    ~CanvasPairTest() override {
        tarvel2d::SoundManager::Reset();
        Preferences::Reset();
        UserData::ResetInstance();
        LumbrixConfig::SetRootSize(rootBefore);
        LumbrixConfig::SetAspectRatio(bucketBefore);
    }

    // A screen node at the fit's scale, for a level or a menu to go on.
    std::shared_ptr<tarvel2d::Node> Screen() {
        auto screen = std::make_shared<tarvel2d::Node>();
        screen->SetScaleVec({scale, scale});
        game.Scene().AddChild(screen, 0);
        return screen;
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

} // namespace lumbrix::test
