// Busy levels of the pack, and a level paused and finished under its panels, drawn on the GL, CPU and
// Vulkan canvases alike; the CPU canvas on two threads draws the same pixels as on one; a frame at
// rest sends the GPU nothing but its vertices.

#include "level/LumbrixGame.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "progress/LevelNumbers.h"
#include "tests/level/running/CanvasPicturesFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {
namespace {

class RasterFramesTest : public CanvasPicturesTest {
protected:
    std::shared_ptr<LumbrixGame> Load(tarvel2d::Node& screen, int file) {
        auto level = std::make_shared<LumbrixGame>(LevelNumbers::ChapterOf(file).value_or(0));
        screen.AddChild(level, 0);
        level->LoadLevelIndex(file);
        return level;
    }
};

TEST_F(RasterFramesTest, BusyLevelsLookTheSameOnEveryCanvas) {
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
        if (vulkan) {
            // The frame again, as a shell draws a level at rest: its images and glyphs are on the GPU
            // already, so only vertices go, in fewer draw calls than draws, and nothing comes back.
            platform.DrawOn(*vulkan, true);
            const canvas::Canvas::Stats before = vulkan->GetStats();
            platform.DrawOn(*vulkan, true);
            const canvas::Canvas::Stats after = vulkan->GetStats();
            EXPECT_EQ(after.UploadedBytes, before.UploadedBytes);
            EXPECT_EQ(after.Uploads, before.Uploads);
            EXPECT_EQ(after.ReadBacks, before.ReadBacks);
            EXPECT_LE(after.DrawCalls - before.DrawCalls, after.Draws - before.Draws);
            std::cout << "level " << file << " at rest on Vulkan: " << after.Draws - before.Draws << " draws, "
                      << after.DrawCalls - before.DrawCalls << " draw calls, "
                      << after.PipelineBinds - before.PipelineBinds << " pipeline binds, "
                      << after.StreamedBytes - before.StreamedBytes << " bytes of vertices and indices, "
                      << after.UploadedBytes - before.UploadedBytes << " bytes of pixels uploaded, "
                      << after.ReadBacks - before.ReadBacks << " read back\n";
        }
        level->RemoveFromParent();
        level->Dispose();
    }
}

// The level's panels over it: paused, and finished with its score coming in.
TEST_F(RasterFramesTest, PanelsLookTheSameOnEveryCanvas) {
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
