#pragma once

// A screen drawn by the game's renderer on the GL canvas, the CPU canvas and the Vulkan canvas (on a
// device without a window, checked by the validation layer), and the pictures compared: mean
// difference at most 2/255, no 16 x 16 block more than 16/255 apart on average.

#include "config/LumbrixConfig.h"
#include "config/ScreenFit.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "game/headless/HarnessServices.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "backends/canvas/vulkan/VulkanCanvas.h"
#include "backends/canvas/vulkan/VulkanOffscreenDevice.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "tests/backends/render/PictureDifference.h"
#include "tests/support/Needs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {

class CanvasPicturesTest : public ::testing::Test {
protected:
    static constexpr int Width = 480;
    static constexpr int Height = 270;

    // One Vulkan device for the suite; without a driver the Vulkan pictures are left out, which
    // fails the test under CI=true.
    static void SetUpTestSuite() {
        try {
            device_ = new canvas::VulkanOffscreenDevice();
        } catch (const tarvel2d::PlatformNotSupportedException& error) {
            refusal_ = error.what();
        }
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
    }

    CanvasPicturesTest() {
        const ScreenFit fit = ScreenFit::For(Width, Height);
        LumbrixConfig::SetRootSize(fit.RootSize);
        LumbrixConfig::SetAspectRatio(
            LumbrixConfig::ChooseAspectRatio(static_cast<float>(Width), static_cast<float>(Height)));
        scale = fit.Scale;
        Preferences::Reset();
        Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
        UserData::ResetInstance();
        platform.Start(game);
        if (device_ != nullptr) {
            vulkan = std::make_unique<canvas::VulkanCanvas>(device_->Context(), Width, Height);
        } else if (test::MustReachEverything()) {
            ADD_FAILURE() << "cannot reach what this test needs (CI=true): a Vulkan driver: " << refusal_;
        }
    }
    ~CanvasPicturesTest() override {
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
    // The frame on every canvas, compared; the CPU canvas's pixels.
    std::vector<uint8_t> ExpectAlike(canvas::RasterCanvas& raster) {
        const auto gl = platform.Pixels();
        auto cpu = platform.PixelsOn(raster);
        Compare("GL and CPU", gl, cpu);
        if (vulkan) {
            const auto gpu = platform.PixelsOn(*vulkan);
            Compare("Vulkan and GL", gpu, gl);
            Compare("Vulkan and CPU", gpu, cpu);
        }
        return cpu;
    }
    void Compare(const std::string& which, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        const auto d = render_test::PictureDifference::Of(a, b, Width, Height);
        EXPECT_LE(d.Mean, 2.0) << which;
        EXPECT_LE(d.WorstBlock, 16.0) << which;
    }

    tarvel2d::Vector2 rootBefore = LumbrixConfig::RootSize();
    AspectRatio bucketBefore = LumbrixConfig::GetAspectRatio();
    float scale = 1.0f;
    HeadlessPlatform platform{Width, Height, LUMBRIX_BUILD_DIR};
    HeadlessGame game;
    std::unique_ptr<canvas::VulkanCanvas> vulkan; // none without a driver
    static inline canvas::VulkanOffscreenDevice* device_ = nullptr;
    static inline std::string refusal_;
};

} // namespace lumbrix::test
