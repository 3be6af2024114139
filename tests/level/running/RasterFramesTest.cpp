// Busy levels of the pack, and a level paused and finished under its panels, drawn on the GL canvas
// and on the CPU canvas alike; the CPU canvas on two threads draws the same pixels as on one.

#include "level/LumbrixGame.h"
#include "platform/canvas/raster/RasterCanvas.h"
#include "progress/LevelNumbers.h"
#include "tests/level/running/CanvasPairFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {
namespace {

class RasterFramesTest : public CanvasPairTest {
protected:
    std::shared_ptr<LumbrixGame> Load(tarvel2d::Node& screen, int file) {
        auto level = std::make_shared<LumbrixGame>(LevelNumbers::ChapterOf(file).value_or(0));
        screen.AddChild(level, 0);
        level->LoadLevelIndex(file);
        return level;
    }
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
