// A busy level's frame drawn by the game's renderer on the CPU canvas (canvas/raster), headless:
// level 85 after 30 frames of play, the node tree drawn again each iteration at the window size of
// the first argument (1920 x 1080 or 1280 x 720) with large draws split into the second argument's
// bands of rows, the picture read back as straight RGBA.
//   taskset -c 4,5 lumbrix_bench --benchmark_filter=BM_RasterLevelFrame
#include "config/LumbrixConfig.h"
#include "config/ScreenFit.h"
#include "engine/content/FileLoader.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "game/headless/HarnessServices.h"
#include "level/LumbrixGame.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "progress/LevelNumbers.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_RasterLevelFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 9 / 16;
    const int bands = static_cast<int>(state.range(1));
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height) + ", level 85, " + std::to_string(bands) +
                   (bands == 1 ? " band" : " bands"));
    const auto rootBefore = lumbrix::LumbrixConfig::RootSize();
    const lumbrix::ScreenFit fit = lumbrix::ScreenFit::For(width, height);
    lumbrix::LumbrixConfig::SetRootSize(fit.RootSize);
    lumbrix::LumbrixConfig::SetAspectRatio(
        lumbrix::LumbrixConfig::ChooseAspectRatio(static_cast<float>(width), static_cast<float>(height)));
    lumbrix::Preferences::Reset();
    lumbrix::Preferences::SetStore(std::make_unique<lumbrix::MemoryPreferenceStore>());
    lumbrix::UserData::ResetInstance();
    {
        lumbrix::HeadlessPlatform platform(width, height, tarvel2d::FileLoader::BaseDirectory() + "..");
        lumbrix::HeadlessGame game;
        platform.Start(game);
        auto screen = std::make_shared<tarvel2d::Node>();
        screen->SetScaleVec({fit.Scale, fit.Scale});
        game.Scene().AddChild(screen, 0);
        auto level = std::make_shared<lumbrix::LumbrixGame>(lumbrix::LevelNumbers::ChapterOf(85).value_or(0));
        screen->AddChild(level, 0);
        try {
            level->LoadLevelIndex(85);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
        if (!state.error_occurred()) {
            for (int frame = 0; frame < 30; ++frame)
                platform.Frame(1.0f / 60.0f);
            lumbrix::canvas::RasterCanvas raster(width, height);
            raster.SetBands(bands);
            platform.PixelsOn(raster); // the images' pixels made ready
            for (auto _ : state)
                benchmark::DoNotOptimize(platform.PixelsOn(raster));
        }
        level->RemoveFromParent();
        level->Dispose();
    }
    tarvel2d::SoundManager::Reset();
    lumbrix::Preferences::Reset();
    lumbrix::UserData::ResetInstance();
    lumbrix::LumbrixConfig::SetRootSize(rootBefore);
}

} // namespace

BENCHMARK(BM_RasterLevelFrame)->ArgsProduct({{1920, 1280}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
