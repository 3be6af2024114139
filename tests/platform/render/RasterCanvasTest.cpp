// The CPU canvas against the GL canvas: one scene of clips, save layers, meshes, rectangles, text and
// a kept backdrop drawn on both, and pictures that agree (mean difference at most 2/255, no 16 x 16
// block more than 16/255 apart on average).
#include "platform/canvas/gl/GlCanvas.h"
#include "platform/canvas/OsMesaContext.h"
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

constexpr int W = 128;
constexpr int H = 96;

std::shared_ptr<const Image> Checks(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const bool on = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = on ? 230 : 20;
            p[1] = static_cast<uint8_t>(x * 255 / w);
            p[2] = on ? 40 : 200;
            p[3] = 255;
        }
    return std::make_shared<Image>(w, h, std::move(pixels));
}

std::shared_ptr<const Typeface> Sans() {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Typeface::MakeFromData(bytes);
}

std::unique_ptr<Vertices> Quad(Rect r, uint32_t color) {
    const std::vector<Point> positions{{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    const std::vector<Point> uv{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::vector<uint16_t> indices{0, 1, 2, 1, 3, 2};
    return Vertices::MakeCopy(positions, uv, std::vector<uint32_t>(4, color), indices);
}

// What the game's renderer asks of a canvas in a frame, in its order: a backdrop, a letterbox clip,
// a turned and tinted picture, an additive glow, a masked layer (clip path, layer, DstIn mask),
// text, and a primitive through the CPU form of an effect.
template <class C>
void Scene(C& canvas, const std::shared_ptr<const Typeface>& typeface, bool tint = true) {
    const auto picture = Checks(32, 24);
    const auto unit = Affine::Scale(1.0f / 32.0f, 1.0f / 24.0f);
    canvas.Clear(0xFF000000u);
    canvas.BeginBackdrop();
    canvas.Clear(0xFF304060u);
    Paint sky;
    sky.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, Affine::Scale(1.0f / 64.0f, 1.0f / 48.0f));
    sky.Blend = BlendMode::Src;
    canvas.DrawRect({0, 0, W, H / 2}, sky);
    canvas.EndBackdrop();

    canvas.Save();
    canvas.ClipRect({4, 3, W - 4.0f, H - 3.0f});
    Paint sprite;
    sprite.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, unit);
    canvas.Save();
    canvas.Translate(40, 40);
    canvas.Concat({0.9f, -0.4f, 0, 0.4f, 0.9f, 0});
    canvas.DrawVertices(*Quad({-20, -15, 20, 15}, tint ? 0xFFFF9040u : 0xFFFFFFFFu), sprite);
    canvas.Restore();

    Paint glow;
    glow.Blend = BlendMode::Plus;
    glow.Shader = sprite.Shader;
    canvas.DrawVertices(*Quad({70, 10, 110, 40}, 0x60606060u), glow);

    // A mask: the clip path of its quad, a layer, what it covers, then DstIn with the mask's alpha.
    const Point path[4] = {{60, 50}, {118, 46}, {122, 88}, {64, 90}};
    canvas.Save();
    canvas.ClipConvexPath(path);
    const Rect bounds{60, 46, 122, 90};
    canvas.SaveLayer(&bounds);
    canvas.DrawVertices(*Quad({50, 40, 126, 94}, 0xFFFFFFFFu), sprite);
    Paint mask;
    mask.Blend = BlendMode::DstIn;
    mask.Shader = sprite.Shader;
    canvas.DrawVertices(*Quad({60, 46, 122, 90}, 0x80808080u), mask);
    canvas.Restore();
    canvas.Restore();

    Paint text;
    text.Color = 0xFFF0F0A0u;
    canvas.DrawText("Level 1-2", 8.3f, 86.0f, Font(typeface, 15.0f), text);

    auto made = RuntimeEffect::Make(
        "uniform float opacity;vec4 main(vec2 p) { float a = p.x * opacity; float k = opacity * a; "
        "return vec4(k, k, k, a); }",
        [](Point p, Point step, std::span<const float> u, std::span<float> out) {
            for (size_t i = 0; i < out.size() / 4; ++i) {
                const float a = (p.X + step.X * static_cast<float>(i)) * u[0], k = u[0] * a;
                out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = k;
                out[i * 4 + 3] = a;
            }
        });
    Paint primitive;
    primitive.Blend = BlendMode::Plus;
    primitive.Shader = made.Effect->MakeShader({0.7f});
    const std::vector<Point> positions{{10, 60}, {50, 55}, {30, 85}};
    const std::vector<Point> coverage{{1, 0}, {0.5f, 0}, {0.2f, 0}};
    const std::vector<uint32_t> colours{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const std::vector<uint16_t> one{0, 1, 2};
    canvas.DrawVertices(*Vertices::MakeCopy(positions, coverage, colours, one), primitive);
    canvas.Restore();
}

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
