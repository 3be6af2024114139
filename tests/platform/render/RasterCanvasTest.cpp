// The CPU canvas against the GL canvas: one scene of clips, save layers, meshes, rectangles, text and
// a kept backdrop drawn on both, and pictures that agree (mean difference at most 2/255, no 16 x 16
// block more than 16/255 apart on average).
#include "platform/canvas/gl/GlCanvas.h"
#include "platform/canvas/OsMesaContext.h"
#include "tests/platform/render/CanvasScene.h"
#include "tests/platform/render/PictureDifference.h"
#include "platform/canvas/RuntimeEffect.h"
#include "platform/canvas/TileRegion.h"
#include "platform/canvas/raster/RasterCanvas.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace raster_canvas_test {

// Named here: other tests of the same unity batch bring the engine's names of the same spelling.
using lumbrix::canvas::Affine;
using lumbrix::canvas::BlendMode;
using lumbrix::canvas::GlCanvas;
using lumbrix::canvas::Font;
using lumbrix::canvas::GlFunctions;
using lumbrix::canvas::Image;
using lumbrix::canvas::OsMesaContext;
using lumbrix::canvas::Paint;
using lumbrix::canvas::Point;
using lumbrix::canvas::RasterCanvas;
using lumbrix::canvas::Rect;
using lumbrix::canvas::RuntimeEffect;
using lumbrix::canvas::Shader;
using lumbrix::canvas::TileMode;
using lumbrix::canvas::Typeface;
using lumbrix::canvas::Vertices;

namespace {

using canvas_scene::Checks;
using canvas_scene::H;
using canvas_scene::Quad;
using canvas_scene::Sans;
using canvas_scene::Scene;
using canvas_scene::W;

using Difference = render_test::PictureDifference;

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return Difference::Of(a, b, W, H);
}

class RasterCanvasTest : public testing::Test {
protected:
    OsMesaContext context{W, H};
    GlFunctions gl = GlFunctions::Load(OsMesaContext::Lookup);
    GlCanvas canvas{gl, W, H};
    RasterCanvas raster{W, H};
    std::shared_ptr<const Typeface> typeface = Sans();

    std::vector<uint8_t> GlPicture() {
        canvas.Finish();
        return canvas.ReadPixels();
    }
};

} // namespace

TEST_F(RasterCanvasTest, AFrameOfTheGameMatchesTheGlCanvas) {
    ASSERT_TRUE(typeface);
    Scene(canvas, typeface);
    Scene(raster, typeface);
    Difference d = Compare(GlPicture(), raster.ReadPixels());
    EXPECT_LE(d.Mean, 2.0);
    EXPECT_LE(d.WorstBlock, 16.0);
    EXPECT_EQ(raster.SaveCount(), 1);

    // The kept backdrop put back, then the rest again: the same picture.
    ASSERT_TRUE(raster.DrawBackdrop());
    ASSERT_TRUE(canvas.DrawBackdrop());
    d = Compare(GlPicture(), raster.ReadPixels());
    EXPECT_LE(d.Mean, 2.0);
    EXPECT_LE(d.WorstBlock, 16.0);
}

TEST_F(RasterCanvasTest, ADroppedTintFailsTheComparison) {
    ASSERT_TRUE(typeface);
    Scene(canvas, typeface);
    Scene(raster, typeface, false);
    const Difference d = Compare(GlPicture(), raster.ReadPixels());
    EXPECT_GT(d.WorstBlock, 16.0);
}

// A frame drawn only inside the tiles that changed, over the last frame's picture, is the frame
// drawn whole; tiles left out keep the last picture.
TEST_F(RasterCanvasTest, AFrameDrawnOnlyWhereItChangedIsTheWholeFrame) {
    ASSERT_TRUE(typeface);
    RasterCanvas whole{W, H};
    Scene(whole, typeface, true);
    // The tint is on the turned sprite around (40, 40), about 30 pixels either way.
    for (const auto& [sprite, same] : {std::pair{Rect{8, 8, 72, 72}, true}, std::pair{Rect{90, 60, 120, 90}, false}}) {
        RasterCanvas partial{W, H};
        partial.SetBands(2);
        Scene(partial, typeface, false);
        lumbrix::canvas::TileRegion changed(W, H, 16);
        changed.Mark(sprite);
        partial.SetRegion(&changed);
        Scene(partial, typeface, true);
        partial.SetRegion(nullptr);
        EXPECT_EQ(partial.ReadPixels() == whole.ReadPixels(), same) << sprite.Left;
    }
}

// A frame is kept until its pixels are asked for; the flush hands every row to the caller once,
// already drawn, from the threads that drew it.
TEST_F(RasterCanvasTest, TheFlushHandsOverEveryRowOnceDrawn) {
    ASSERT_TRUE(typeface);
    RasterCanvas single{W, H};
    Scene(single, typeface);
    const std::vector<uint8_t> expected = single.ReadPixels();

    raster.SetBands(2);
    Scene(raster, typeface);
    std::mutex mutex;
    std::vector<int> handed(H, 0);
    std::vector<uint8_t> seen(expected.size(), 0);
    raster.Flush([&](const lumbrix::canvas::IRect& rows, const std::vector<uint8_t>& pixels) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(rows.Left, 0);
        EXPECT_EQ(rows.Right, W);
        for (int y = rows.Top; y < rows.Bottom; ++y) {
            ++handed[static_cast<size_t>(y)];
            const size_t at = static_cast<size_t>(y) * W * 4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), W * 4,
                        seen.begin() + static_cast<std::ptrdiff_t>(at));
        }
    });
    EXPECT_EQ(handed, std::vector<int>(H, 1));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(raster.ReadPixels(), expected);
}

// A frame left drawing on the canvas's threads while the next one is kept: the next one's region,
// set meanwhile, waits for the started frame (whose own region was a copy, gone since), every row
// of the started frame is handed over once with its pixels, and the two frames end as they do
// drawn one after the other on one thread.
TEST_F(RasterCanvasTest, AStartedFrameDrawsWhileTheNextIsKept) {
    ASSERT_TRUE(typeface);
    lumbrix::canvas::TileRegion sprite(W, H, 16);
    sprite.Mark(Rect{8, 8, 72, 72});
    RasterCanvas single{W, H};
    Scene(single, typeface, false);
    const std::vector<uint8_t> first = single.ReadPixels();
    single.SetRegion(&sprite);
    Scene(single, typeface, true);
    single.SetRegion(nullptr);
    const std::vector<uint8_t> second = single.ReadPixels();
    ASSERT_NE(first, second);

    raster.SetBands(2);
    {
        lumbrix::canvas::TileRegion all(W, H, 16);
        all.MarkAll();
        raster.SetRegion(&all);
        Scene(raster, typeface, false);
    }
    std::mutex mutex;
    std::vector<int> handed(H, 0);
    std::vector<uint8_t> seen(first.size(), 0);
    raster.Start([&](const lumbrix::canvas::IRect& rows, const std::vector<uint8_t>& pixels) {
        std::lock_guard lock(mutex);
        for (int y = rows.Top; y < rows.Bottom; ++y) {
            ++handed[static_cast<size_t>(y)];
            const size_t at = static_cast<size_t>(y) * W * 4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), W * 4,
                        seen.begin() + static_cast<std::ptrdiff_t>(at));
        }
    });
    {
        lumbrix::canvas::TileRegion changed(W, H, 16);
        changed.Mark(Rect{8, 8, 72, 72});
        raster.SetRegion(&changed);
    }
    Scene(raster, typeface, true);
    EXPECT_FALSE(raster.Drawing());
    EXPECT_EQ(handed, std::vector<int>(H, 1));
    EXPECT_EQ(seen, first);
    raster.SetRegion(nullptr);
    EXPECT_EQ(raster.ReadPixels(), second);

    // A canvas let go while its frame is drawn waits for its threads first.
    auto dropped = std::make_unique<RasterCanvas>(W, H);
    dropped->SetBands(3);
    Scene(*dropped, typeface);
    std::vector<uint8_t> copy(first.size(), 0);
    dropped->Start([&](const lumbrix::canvas::IRect& rows, const std::vector<uint8_t>& pixels) {
        const size_t from = static_cast<size_t>(rows.Top) * W * 4, to = static_cast<size_t>(rows.Bottom) * W * 4;
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(from), pixels.begin() + static_cast<std::ptrdiff_t>(to),
                  copy.begin() + static_cast<std::ptrdiff_t>(from));
    });
    dropped.reset();
    RasterCanvas whole{W, H};
    Scene(whole, typeface);
    EXPECT_EQ(copy, whole.ReadPixels());
}

TEST(TileRegion, MarksTilesAndReadsThemAsRunsAndRectangles) {
    lumbrix::canvas::TileRegion region(100, 70, 32); // 4 x 3 tiles, the last ones cut short
    EXPECT_TRUE(region.IsEmpty());
    region.Mark({40, 10, 50, 20});  // tile (1, 0)
    region.Mark({70, 40, 99, 69});  // tiles (2..3, 1..2)
    region.Mark({33.5f, 40, 34, 41}); // tile (1, 1)
    region.Mark({40, 66, 41, 67});    // tile (1, 2)
    EXPECT_NEAR(region.Fraction(), 7.0 / 12.0, 1e-9);
    ASSERT_EQ(region.RunsAt(5).size(), 1u);
    EXPECT_EQ(region.RunsAt(5)[0].Left, 32);
    EXPECT_EQ(region.RunsAt(5)[0].Right, 64);
    ASSERT_EQ(region.RunsAt(69).size(), 1u);
    EXPECT_EQ(region.RunsAt(69)[0].Right, 100) << "cut at the edge";
    EXPECT_TRUE(region.RunsAt(70).empty());
    // Rows of tiles 1 and 2 hold the same run, 32..100: one rectangle.
    const std::vector<lumbrix::canvas::IRect> rects = region.Rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].Left, 32);
    EXPECT_EQ(rects[0].Bottom, 32);
    EXPECT_EQ(rects[1].Left, 32);
    EXPECT_EQ(rects[1].Top, 32);
    EXPECT_EQ(rects[1].Right, 100);
    EXPECT_EQ(rects[1].Bottom, 70);
    region.Mark({NAN, 0, 1, 1});
    EXPECT_DOUBLE_EQ(region.Fraction(), 1.0) << "no bounds: anywhere";
}

TEST_F(RasterCanvasTest, RefusesWhatTheGlCanvasRefuses) {
    const Point two[2] = {{0, 0}, {1, 1}};
    EXPECT_THROW(raster.ClipConvexPath(two), tarvel2d::ArgumentException);
    EXPECT_THROW(raster.EndBackdrop(), tarvel2d::InvalidOperationException);
    raster.Save();
    EXPECT_THROW(raster.Resize(64, 64), tarvel2d::InvalidOperationException);
    raster.Restore();
    raster.Resize(64, 48);
    EXPECT_EQ(raster.ReadPixels().size(), 64u * 48u * 4u);
    EXPECT_FALSE(raster.DrawBackdrop());
}

} // namespace raster_canvas_test
