// The CPU canvas against the GL canvas: one scene of clips, save layers, meshes, rectangles, text and
// a kept backdrop drawn on both, and pictures that agree (mean difference at most 2/255, no 16 x 16
// block more than 16/255 apart on average).
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "tests/backends/render/CanvasScene.h"
#include "tests/backends/render/PictureDifference.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/canvas/TileRegion.h"
#include "backends/canvas/raster/RasterCanvas.h"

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

// A line of 1 MiB costs what the canvas shows of it: the glyphs outside the clip are not drawn, and
// none is looked at once the pen has run past it. The picture is the one of the line's first glyphs.
TEST_F(RasterCanvasTest, ALongLineDrawsOnlyTheGlyphsInsideTheClip) {
    ASSERT_TRUE(typeface);
    const Font font(typeface, 20.0f);
    const std::string line(1u << 20, 'x');
    const std::string start(40, 'x'); // wider than the canvas
    struct Case {
        const char* name;
        Affine matrix;
    };
    const Case cases[] = {
        {"left to right", Affine::Translate(4, 40)},
        {"mirrored", Affine::Translate(W - 4, 40) * Affine::Scale(-1, 1)},
        {"turned down the canvas", Affine{0, -1, 40, 1, 0, 4}},
        {"starting left of the canvas", Affine::Translate(-300, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas shown{W, H};
        RasterCanvas first{W, H};
        for (auto [target, text] : {std::pair{&shown, &line}, std::pair{&first, &start}}) {
            target->Clear(0xFF000000u);
            target->Save();
            target->Concat(c.matrix);
            Paint paint;
            paint.Color = 0xFFFFFFFFu;
            target->DrawText(*text, 0, 0, font, paint);
            target->Restore();
        }
        EXPECT_EQ(shown.GetStats().Draws, first.GetStats().Draws);
        EXPECT_LE(shown.GetStats().Draws, 16u);
        EXPECT_EQ(shown.ReadPixels(), first.ReadPixels());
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

// A large upright image drawn the same way in frame after frame is kept scaled from its second
// frame and copied after that: every frame must be the picture a fresh canvas draws, a changed
// source, scale or placement must be sampled anew, what a frame no longer draws must go at its
// end, and no more than two canvases' worth of pixels may be kept.
TEST(RasterCanvasScaledLayers, AKeptLayerIsTheImageAsDrawnUntilItChangesOrGoes) {
    constexpr int CW = 320, CH = 240;
    // Texels of every kind: clear and opaque blocks (drawn by their kind) and translucent ones.
    const auto picture = [](int seed) {
        constexpr int w = 40, h = 30;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                const int a = x < 10 ? 0 : (x < 20 ? 255 : (x * 37 + y * 11 + seed * 53) % 256);
                p[3] = static_cast<uint8_t>(a);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(a * ((x * (c + 3) + y * (5 - c) + seed * 29) % 256) / 255);
            }
        return std::make_shared<const Image>(w, h, std::move(pixels));
    };
    const auto a = picture(1), b = picture(2), c = picture(3);
    struct Layer {
        std::shared_ptr<const Image> Picture;
        Rect At;
        uint32_t Colour;
    };
    const Rect r1{3.25f, 5.5f, 310.75f, 236.25f}, r2{6.5f, 2.75f, 316.25f, 232.5f};
    // A scale and a shift that leave the pixels covered as they were, and a move that does not.
    const Rect scaled{3.25f, 5.5f, 311.2f, 236.45f}, shifted{3.4f, 5.35f, 311.35f, 236.3f};
    const Rect moved{4.75f, 4.0f, 312.25f, 234.75f};
    const auto frame = [&](RasterCanvas& canvas, const std::vector<Layer>& layers) {
        canvas.Clear(0xFF203040u);
        for (const Layer& layer : layers) {
            Paint paint;
            paint.Shader = Shader::MakeImage(layer.Picture, TileMode::Clamp, TileMode::Clamp,
                                             Affine::Scale(1.0f / 40.0f, 1.0f / 30.0f));
            canvas.DrawVertices(*Quad(layer.At, layer.Colour), paint);
        }
        Paint dot;
        canvas.DrawRect({100, 100, 140, 120}, dot);
    };
    const std::vector<Layer> two{{a, r1, 0xFFFFFFFFu}, {b, r2, 0x80808080u}};
    const std::vector<Layer> source{{c, r1, 0xFFFFFFFFu}, {b, r2, 0x80808080u}};
    const std::vector<Layer> scale{{c, scaled, 0xFFFFFFFFu}, {b, r2, 0x80808080u}};
    const std::vector<Layer> shift{{c, shifted, 0xFFFFFFFFu}, {b, r2, 0x80808080u}};
    const std::vector<Layer> place{{c, moved, 0xFFFFFFFFu}, {b, r2, 0x80808080u}};
    const std::vector<Layer> three{{a, r1, 0xFFFFFFFFu}, {b, r2, 0x80808080u}, {c, moved, 0xC0A08060u}};
    const struct Step {
        const char* What;
        const std::vector<Layer>* Layers;
        bool Partial; // drawn only inside a region, the rest kept from the frame before
        size_t Kept;  // layers kept after it
    } steps[] = {
        {"first sight", &two, false, 0},
        {"drawn again through a region", &two, true, 2},
        {"drawn again whole", &two, false, 2},
        {"a changed source", &source, false, 1},
        {"the changed source again", &source, true, 2},
        {"a changed scale, the same pixels covered", &scale, false, 1},
        {"the changed scale again", &scale, false, 2},
        {"a shift within the same pixels", &shift, false, 1},
        {"the shift again", &shift, false, 2},
        {"a changed placement", &place, false, 1},
        {"the changed placement again", &place, true, 2},
        {"three layers, one kept with another tint", &three, false, 2},
        {"three layers again, room for two", &three, false, 2},
        {"another screen", nullptr, false, 0},
    };
    RasterCanvas kept{CW, CH};
    kept.SetBands(2);
    lumbrix::canvas::TileRegion region(CW, CH, 16);
    region.Mark(Rect{40, 30, 200, 150});
    for (const Step& step : steps) {
        const std::vector<Layer> layers = step.Layers != nullptr ? *step.Layers : std::vector<Layer>{};
        if (step.Partial)
            kept.SetRegion(&region);
        frame(kept, layers);
        kept.SetRegion(nullptr);
        RasterCanvas fresh{CW, CH};
        frame(fresh, layers);
        EXPECT_TRUE(kept.ReadPixels() == fresh.ReadPixels()) << step.What;
        EXPECT_EQ(kept.KeptLayers().Count(), step.Kept) << step.What;
        EXPECT_LE(kept.KeptLayers().KeptPixels(), 2 * CW * CH) << step.What;
    }
    // A resized canvas keeps nothing of the old size.
    for (int i = 0; i < 2; ++i) {
        frame(kept, two);
        kept.Flush();
    }
    ASSERT_EQ(kept.KeptLayers().Count(), 2u);
    kept.Resize(CW, CH + 8);
    EXPECT_EQ(kept.KeptLayers().Count(), 0u);
    EXPECT_EQ(kept.KeptLayers().KeptPixels(), 0);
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
