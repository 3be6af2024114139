// The CPU mesh raster against the GL canvas on the software context: the same meshes, paints and
// matrices, and pictures that agree (mean difference at most 2/255, no 16 x 16 block more than
// 16/255 apart on average).
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "tests/backends/render/PictureDifference.h"
#include "backends/canvas/raster/MeshRaster.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "backends/canvas/TileRegion.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/render/CanvasRenderer.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace mesh_raster_test {

// Named here: other tests of the same unity batch bring the engine's names of the same spelling.
using lumbrix::canvas::Affine;
using lumbrix::canvas::BlendMode;
using lumbrix::canvas::GlCanvas;
using lumbrix::canvas::FilterMode;
using lumbrix::canvas::GlFunctions;
using lumbrix::canvas::Image;
using lumbrix::canvas::MeshRaster;
using lumbrix::canvas::OsMesaContext;
using lumbrix::canvas::Paint;
using lumbrix::canvas::Point;
using lumbrix::canvas::RasterCanvas;
using lumbrix::canvas::Rect;
using lumbrix::canvas::RuntimeEffect;
using lumbrix::canvas::Shader;
using lumbrix::canvas::TileMode;
using lumbrix::canvas::Vertices;

namespace {

constexpr int W = 96;
constexpr int H = 80;

// A premultiplied picture with soft alpha and colour in both directions, so sampling shows.
std::shared_ptr<const Image> Picture(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = (x + y) % 3 == 0 ? 255 : 128 + (x * 127) / w;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>((x * 255 / w) * a / 255);
            p[1] = static_cast<uint8_t>((y * 255 / h) * a / 255);
            p[2] = static_cast<uint8_t>(((x + y) % 7) * 36 * a / 255);
            p[3] = static_cast<uint8_t>(a);
        }
    return std::make_shared<Image>(w, h, std::move(pixels));
}

using Difference = render_test::PictureDifference;

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return Difference::Of(a, b, W, H);
}

class MeshRasterTest : public testing::Test {
protected:
    OsMesaContext context{W, H};
    GlFunctions gl = GlFunctions::Load(OsMesaContext::Lookup);
    GlCanvas canvas{gl, W, H};
    MeshRaster raster{W, H};

    // Draws on both, starting from the same opaque backdrop.
    void Both(const std::function<void(GlCanvas&)>& onCanvas, const std::function<void(MeshRaster&)>& onRaster) {
        canvas.Clear(0xFF203040u);
        raster.Clear(0xFF203040u);
        onCanvas(canvas);
        onRaster(raster);
        canvas.Finish();
    }

    Difference Differ() { return Compare(canvas.ReadPixels(), raster.Pixels()); }

    void Mesh(const Vertices& mesh, const Paint& paint, const Affine& matrix = {}) {
        Both(
            [&](GlCanvas& c) {
                c.SetMatrix(matrix);
                c.DrawVertices(mesh, paint);
                c.ResetMatrix();
            },
            [&](MeshRaster& r) { r.DrawVertices(mesh, paint, matrix); });
    }
};

std::unique_ptr<Vertices> Quad(Rect r, std::vector<uint32_t> colors = {}, Rect uv = {0, 0, 1, 1}) {
    const std::vector<Point> positions{{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    const std::vector<Point> texCoords{{uv.Left, uv.Top}, {uv.Right, uv.Top}, {uv.Left, uv.Bottom}, {uv.Right, uv.Bottom}};
    const std::vector<uint16_t> indices{0, 1, 2, 1, 3, 2};
    return Vertices::MakeCopy(positions, texCoords, colors, indices);
}

Affine Turn(float degrees, Point about) {
    const float c = std::cos(degrees * 3.14159265f / 180.0f), s = std::sin(degrees * 3.14159265f / 180.0f);
    return Affine::Translate(about.X, about.Y) * Affine{c, -s, 0, s, c, 0} * Affine::Translate(-about.X, -about.Y);
}

} // namespace

TEST_F(MeshRasterTest, ImageMeshesMatchTheCanvas) {
    const auto picture = Picture(24, 20);
    const auto scale = Affine::Scale(1.0f / 24.0f, 1.0f / 20.0f);
    struct Case {
        std::string Name;
        TileMode Tile;
        FilterMode Filter;
        BlendMode Blend;
        Rect Where;
        Rect Uv;
        std::vector<uint32_t> Colors;
        Affine Matrix;
    };
    const std::vector<Case> cases{
        {"1:1, source-over", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver, {10, 12, 34, 32}, {0, 0, 1, 1}, {}, {}},
        {"scaled up, tinted", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver, {3, 5, 90, 77}, {0, 0, 1, 1},
         {0xFFFF8040u, 0xFFFF8040u, 0xFFFF8040u, 0xFFFF8040u}, {}},
        {"turned 27 degrees", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver, {20, 15, 70, 60}, {0, 0, 1, 1}, {},
         Turn(27, {45, 38})},
        {"repeated three times, additive", TileMode::Repeat, FilterMode::Linear, BlendMode::Plus, {0, 0, 96, 80},
         {-1, -0.5f, 2, 2.5f}, {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u}, {}},
        {"nearest, replacing", TileMode::Clamp, FilterMode::Nearest, BlendMode::Src, {7, 9, 80, 71}, {0, 0, 1, 1}, {}, {}},
        {"fading half (premultiplied colours)", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver,
         {12, 4, 85, 66}, {0, 0, 1, 1}, {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u}, Turn(-8, {48, 40})},
        {"a mask keeping what lies under it", TileMode::Clamp, FilterMode::Linear, BlendMode::DstIn, {10, 10, 60, 60},
         {0, 0, 1, 1}, {}, {}},
        // Axis-aligned quads at an opacity: the compositor's way.
        {"white, 1:1 at a half pixel", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver, {10.5f, 12, 34.5f, 32},
         {0, 0, 1, 1}, std::vector<uint32_t>(4, 0xFFFFFFFFu), {}},
        {"half opacity, scaled, part of the image", TileMode::Clamp, FilterMode::Linear, BlendMode::SrcOver,
         {3, 5, 90, 77}, {0.25f, 0.1f, 0.75f, 0.9f}, std::vector<uint32_t>(4, 0x80808080u), {}},
        {"opaque, replacing, nearest, mirrored", TileMode::Clamp, FilterMode::Nearest, BlendMode::Src, {7, 9, 80, 71},
         {1, 0, 0, 1}, std::vector<uint32_t>(4, 0xFFFFFFFFu), {}},
    };
    for (const Case& c : cases) {
        Paint paint;
        paint.Blend = c.Blend;
        paint.Color = 0xFFFFFFFFu;
        paint.Shader = Shader::MakeImage(picture, c.Tile, c.Tile, scale, c.Filter);
        Mesh(*Quad(c.Where, c.Colors, c.Uv), paint, c.Matrix);
        const Difference d = Differ();
        EXPECT_LE(d.Mean, 2.0) << c.Name;
        EXPECT_LE(d.WorstBlock, 16.0) << c.Name;
    }
}

TEST_F(MeshRasterTest, ColouredTrianglesMatchTheCanvas) {
    // A fan of triangles with a colour per vertex (premultiplied, as the renderer gives them),
    // sharing edges: each pixel is covered once.
    std::vector<Point> positions{{48, 40}};
    std::vector<uint32_t> colors{0xFFFFFFFFu};
    std::vector<uint16_t> indices;
    for (int k = 0; k <= 12; ++k) {
        const float a = k * 3.14159265f / 6.0f;
        positions.push_back({48 + 36 * std::cos(a), 40 + 33 * std::sin(a)});
        const uint32_t alpha = 96u + k * 12u;
        colors.push_back(alpha << 24 | (alpha * (k % 3 == 0)) << 16 | (alpha * (k % 3 == 1)) << 8 | (alpha * (k % 3 == 2)));
        if (k > 0)
            indices.insert(indices.end(), {0, static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1)});
    }
    const auto fan = Vertices::MakeCopy(positions, {}, colors, indices);
    for (BlendMode blend : {BlendMode::SrcOver, BlendMode::Plus}) {
        Paint paint;
        paint.Blend = blend;
        Mesh(*fan, paint);
        const Difference d = Differ();
        EXPECT_LE(d.Mean, 2.0) << static_cast<int>(blend);
        EXPECT_LE(d.WorstBlock, 16.0) << static_cast<int>(blend);
    }

    // Without colours, the paint's colour, premultiplied.
    Paint plain;
    plain.Color = 0x80FF2000u;
    Mesh(*Quad({5.5f, 6.25f, 61.75f, 44.5f}), plain);
    EXPECT_LE(Differ().Mean, 2.0);

    // A linear gradient (the device check's draw), turned.
    Paint gradient;
    gradient.Shader = Shader::MakeLinearGradient({0, 0}, {96, 80}, 0xFFFF0000u, 0x800000FFu);
    Mesh(*Quad({8, 6, 90, 74}, std::vector<uint32_t>(4, 0xFFFFFFFFu)), gradient, Turn(12, {48, 40}));
    const Difference d = Differ();
    EXPECT_LE(d.Mean, 2.0);
    EXPECT_LE(d.WorstBlock, 16.0);
}

// One-colour triangles (no shader) in every blend mode over a backdrop that varies, opaque, see-
// through and clear: each pixel as the canvas blends it, to a step of 1/255 at most.
TEST_F(MeshRasterTest, OneColourTrianglesBlendAsTheCanvasInEveryMode) {
    const auto picture = Picture(24, 20);
    Paint backdrop;
    backdrop.Blend = BlendMode::Src;
    backdrop.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, {}, FilterMode::Nearest);
    const auto whole = Quad({0, 0, W, H}, {}, {0, 0, W, H});
    const std::vector<Point> positions{{6.5f, 4}, {90, 17.25f}, {30.75f, 76}};
    const std::vector<uint16_t> indices{0, 1, 2};
    for (BlendMode blend :
         {BlendMode::SrcOver, BlendMode::Plus, BlendMode::Src, BlendMode::DstIn, BlendMode::Modulate}) {
        for (uint32_t colour : {0xFF3080C0u, 0x80402010u, 0x00000000u}) {
            const auto triangle = Vertices::MakeCopy(positions, {}, std::vector<uint32_t>(3, colour), indices);
            Paint paint;
            paint.Blend = blend;
            Both(
                [&](GlCanvas& c) {
                    c.DrawVertices(*whole, backdrop);
                    c.DrawVertices(*triangle, paint);
                },
                [&](MeshRaster& r) {
                    r.DrawVertices(*whole, backdrop);
                    r.DrawVertices(*triangle, paint);
                });
            const std::vector<uint8_t> expected = canvas.ReadPixels();
            int worst = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                worst = std::max(worst, std::abs(int(expected[i]) - int(raster.Pixels()[i])));
            EXPECT_LE(worst, 1) << "mode " << static_cast<int>(blend) << std::hex << ", colour " << colour;
        }
    }
}

// The renderer's primitive effect (coverage in p.x, times an opacity) through its affine form, whose
// rows are stepped in whole numbers, against its CPU form run by run in floating point: every colour,
// opacity and blend mode over a varied backdrop, coverage clamped at both ends, each channel within
// one step of 1/255.
TEST_F(MeshRasterTest, AnAffineEffectDrawsAsItsCpuForm) {
    const auto stepped = lumbrix::CanvasRenderer::MakePrimitiveEffect();
    ASSERT_TRUE(stepped->AffineForm());
    const auto plain = RuntimeEffect::Make(stepped->Source(), stepped->Cpu()).Effect;
    ASSERT_TRUE(plain && !plain->AffineForm());
    Paint backdrop;
    backdrop.Blend = BlendMode::Src;
    backdrop.Shader = Shader::MakeImage(Picture(24, 20), TileMode::Repeat, TileMode::Repeat, {}, FilterMode::Nearest);
    const auto whole = Quad({0, 0, W, H}, {}, {0, 0, W, H});
    // Coverage from −0.2 to 1.3 across a turned triangle, a strip falling from 1 to 0 across an edge,
    // and two triangles of one coverage all over (the inside of a filled shape, and a part of it).
    const std::vector<Point> positions{{6.5f, 4}, {90, 17.25f}, {30.75f, 76}, {2, 60},    {94, 66.5f},
                                       {2, 78},   {94, 79},     {60, 30},     {94, 24.5f}, {80.25f, 56},
                                       {44, 40},  {70, 62.5f},  {38.5f, 58}};
    const std::vector<Point> coverage{{1.3f, 0}, {-0.2f, 0}, {0.45f, 0}, {1, 0},    {1, 0},    {0, 0},   {0, 0},
                                      {1, 0},    {1, 0},     {1, 0},     {0.6f, 0}, {0.6f, 0}, {0.6f, 0}};
    const std::vector<uint16_t> indices{0, 1, 2, 3, 4, 5, 4, 6, 5, 7, 8, 9, 10, 11, 12};
    size_t changed = 0;
    for (BlendMode blend :
         {BlendMode::SrcOver, BlendMode::Plus, BlendMode::Src, BlendMode::DstIn, BlendMode::Modulate}) {
        for (uint32_t colour : {0xFF3080C0u, 0x80402010u, 0xFFFFFFFFu, 0x00000000u}) {
            for (float opacity : {1.0f, 0.55f}) {
                const auto mesh =
                    Vertices::MakeCopy(positions, coverage, std::vector<uint32_t>(positions.size(), colour), indices);
                std::vector<uint8_t> pictures[2];
                for (int k = 0; k < 2; ++k) {
                    Paint paint;
                    paint.Blend = blend;
                    paint.Shader = (k == 0 ? plain : stepped)->MakeShader({opacity});
                    MeshRaster r(W, H);
                    r.DrawVertices(*whole, backdrop);
                    const std::vector<uint8_t> before = r.Pixels();
                    r.DrawVertices(*mesh, paint);
                    pictures[k] = r.Pixels();
                    for (size_t i = 0; k == 1 && i < before.size(); ++i)
                        changed += before[i] != pictures[k][i];
                }
                int worst = 0;
                for (size_t i = 0; i < pictures[0].size(); ++i)
                    worst = std::max(worst, std::abs(int(pictures[0][i]) - int(pictures[1][i])));
                EXPECT_LE(worst, 1) << "mode " << static_cast<int>(blend) << ", opacity " << opacity << std::hex
                                    << ", colour " << colour;
            }
        }
    }
    EXPECT_GT(changed, static_cast<size_t>(W * H)); // the draws are seen
}

// A turned image is sampled two pixels a step and a last pixel alone. Drawn whole and drawn again
// with its rows ending at each of a few columns, so a pixel is sampled alone in one draw and in a
// pair in another, it must give the same bytes wherever the draws overlap: clamped and repeated,
// tinted or not, in each mode that samples it so.
TEST_F(MeshRasterTest, ATurnedImageIsTheSameWhereverItsRowsEnd) {
    const auto picture = Picture(24, 20);
    const Affine turn = Turn(27.0f, {48, 40});
    for (TileMode tile : {TileMode::Clamp, TileMode::Repeat}) {
        for (BlendMode blend : {BlendMode::SrcOver, BlendMode::Plus, BlendMode::Src}) {
            for (uint32_t colour : {0xFFFFFFFFu, 0xC0FF8040u}) {
                Paint paint;
                paint.Blend = blend;
                paint.Shader = Shader::MakeImage(picture, tile, tile, {});
                const auto mesh = Quad({14, 10, 82, 70}, std::vector<uint32_t>(4, colour), {-3, -2, 27, 22});
                MeshRaster whole(W, H);
                whole.Clear(0xFF203040u);
                whole.DrawVertices(*mesh, paint, turn, {0, 0, W, H});
                for (int right = 50; right < 54; ++right) {
                    MeshRaster cut(W, H);
                    cut.Clear(0xFF203040u);
                    cut.DrawVertices(*mesh, paint, turn, {0, 0, right, H});
                    int differing = 0, drawn = 0;
                    for (int y = 0; y < H; ++y) {
                        const size_t at = (static_cast<size_t>(y) * W + right - 1) * 4;
                        drawn += cut.Pixels()[at] != 0x20 || cut.Pixels()[at + 1] != 0x30; // the last column
                        for (size_t i = static_cast<size_t>(y) * W * 4; i < at + 4; ++i)
                            differing += whole.Pixels()[i] != cut.Pixels()[i];
                    }
                    EXPECT_GT(drawn, 30); // the square's rows end at the cut
                    EXPECT_EQ(differing, 0) << "tile " << static_cast<int>(tile) << ", mode " << static_cast<int>(blend)
                                            << ", rows ending at " << right << std::hex << ", colour " << colour;
                }
            }
        }
    }
}

// A batch of sprites as the renderer sends them: quads of two triangles sharing their diagonal,
// each quad in its own colour, upright and turned, some overlapping; showing the whole picture (its
// clamped edges sampled) or a part inside it, as sprites of an atlas do.
TEST_F(MeshRasterTest, SpriteBatchesMatchTheCanvas) {
    const auto picture = Picture(24, 20);
    const uint32_t tints[] = {0xFFFFFFFFu, 0x80808080u, 0xC0FF8040u, 0x40404040u, 0xFF20A0FFu, 0x10101010u};
    for (const Rect shown : {Rect{0, 0, 24, 20}, Rect{5, 4, 19, 15}}) {
        std::vector<Point> positions, texCoords;
        std::vector<uint32_t> colors;
        std::vector<uint16_t> indices;
        for (int k = 0; k < 6; ++k) {
            const Affine turn = Turn(k % 2 == 0 ? 0.0f : 17.0f * k, {16.0f + 13 * k, 14.0f + 9 * k});
            const Rect r{4.0f + 13 * k, 3.0f + 9 * k, 30.5f + 13 * k, 25.0f + 9 * k};
            const uint16_t n = static_cast<uint16_t>(positions.size());
            for (const Point corner : {Point{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}})
                positions.push_back(turn.Map(corner));
            for (const Point uv : {Point{shown.Left, shown.Top}, {shown.Right, shown.Top}, {shown.Left, shown.Bottom},
                                   {shown.Right, shown.Bottom}})
                texCoords.push_back(uv);
            colors.insert(colors.end(), 4, tints[k]);
            indices.insert(indices.end(), {n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2),
                                           static_cast<uint16_t>(n + 3), static_cast<uint16_t>(n + 2),
                                           static_cast<uint16_t>(n + 1)});
        }
        const auto batch = Vertices::MakeCopy(positions, texCoords, colors, indices);
        for (BlendMode blend : {BlendMode::SrcOver, BlendMode::Plus}) {
            Paint paint;
            paint.Blend = blend;
            paint.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, {});
            Mesh(*batch, paint);
            const Difference d = Differ();
            // Sampled with the GL canvas's own weights, sprites agree far closer than the pictures'
            // bound: a texel of four mixed up (bottom right for bottom left) is 2.3/255 in a block.
            EXPECT_LE(d.Mean, 2.0) << static_cast<int>(blend) << " shown from " << shown.Left;
            EXPECT_LE(d.WorstBlock, 1.0) << static_cast<int>(blend) << " shown from " << shown.Left;
        }
    }
}

// The comparison sees a dropped tint: the test above would fail without the vertex colours.
TEST_F(MeshRasterTest, AMissingTintIsSeen) {
    const auto picture = Picture(24, 20);
    Paint paint;
    paint.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, Affine::Scale(1.0f / 24.0f, 1.0f / 20.0f));
    const std::vector<uint32_t> tint(4, 0xFFFF8040u);
    Both([&](GlCanvas& c) { c.DrawVertices(*Quad({3, 5, 90, 77}, tint), paint); },
         [&](MeshRaster& r) { r.DrawVertices(*Quad({3, 5, 90, 77}), paint); });
    const Difference d = Differ();
    EXPECT_GT(d.Mean, 2.0);
    EXPECT_GT(d.WorstBlock, 16.0);
}

// A frame drawn by the canvas on several threads, strips of rows each: the very same pixels, and a
// draw it cannot make fails on the caller.
TEST(RasterCanvasBands, DrawTheSamePixels) {
    const auto picture = Picture(24, 20);
    Paint sprite;
    sprite.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, Affine::Scale(1.0f / 24.0f, 1.0f / 20.0f));
    Paint tinted = sprite;
    const auto draw = [&](RasterCanvas& raster) {
        raster.Clear(0xFF102030u);
        raster.Save();
        raster.Concat(Turn(17, {256, 200}));
        raster.DrawVertices(*Quad({-40, -30, 560, 470}, std::vector<uint32_t>(4, 0xC0C0C0C0u), {0, 0, 9, 7}), sprite);
        raster.Restore();
        raster.DrawVertices(*Quad({20, 10, 500, 390}, std::vector<uint32_t>(4, 0xFFFF8040u)), tinted);
        return raster.ReadPixels();
    };
    RasterCanvas one(512, 400);
    const std::vector<uint8_t> expected = draw(one);
    for (int bands : {2, 3}) {
        RasterCanvas banded(512, 400);
        banded.SetBands(bands);
        EXPECT_EQ(draw(banded), expected) << bands;
    }
    RasterCanvas banded(512, 400);
    banded.SetBands(2);
    Paint filtered;
    filtered.Shader = Shader::MakeColorFilter(Shader::MakeLinearGradient({0, 0}, {8, 0}, 0xFF000000u, 0xFFFFFFFFu), {});
    EXPECT_THROW(banded.DrawVertices(*Quad({0, 0, 512, 400}), filtered), tarvel2d::NotSupportedException);
}

// A large upright image is drawn by the kind of the texels each part samples (all clear: nothing
// to blend; all opaque in an opaque colour: a copy; else blended): the very same pixels as the same
// image drawn as cells too small to be split, over every blend mode, colour and edge it is used with.
TEST(MeshRasterImages, LargeUprightImagesDrawAsTheirCells) {
    constexpr int TexW = 64, TexH = 48, TargetW = 256, TargetH = 192;
    // Clear rows on top and a clear band on the left (one texel inside it not clear), an opaque
    // middle and a soft right side.
    std::vector<uint8_t> texels(static_cast<size_t>(TexW) * TexH * 4, 0);
    for (int y = 8; y < TexH; ++y)
        for (int x = 0; x < TexW; ++x) {
            const bool lone = x == 5 && y == 30;
            if (x < 16 && !lone)
                continue;
            const int a = x < 40 || lone ? 255 : 60 + (x * 7 + y * 3) % 190;
            uint8_t* p = &texels[(static_cast<size_t>(y) * TexW + x) * 4];
            p[0] = static_cast<uint8_t>((x * 4) * a / 255);
            p[1] = static_cast<uint8_t>((y * 5) * a / 255);
            p[2] = static_cast<uint8_t>(((x + y) % 5) * 50 * a / 255);
            p[3] = static_cast<uint8_t>(a);
        }
    const auto picture = std::make_shared<Image>(TexW, TexH, std::move(texels));
    Paint paint;
    paint.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, {});
    // Four pixels a texel, the image's edges sampled a few pixels beyond (clamped): the maps of the
    // whole and of every cell are the same, exactly.
    const auto quad = [](Rect r, uint32_t colour) {
        return Quad(r, std::vector<uint32_t>(4, colour), {r.Left / 4, r.Top / 4, r.Right / 4, r.Bottom / 4});
    };
    const auto backdrop = [](MeshRaster& raster) {
        std::vector<uint8_t>& pixels = raster.Pixels();
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i * 37 + i / 1024 * 11) % 256);
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = std::max({pixels[i], pixels[i - 1], pixels[i - 2], pixels[i - 3]});
    };
    for (const BlendMode mode : {BlendMode::SrcOver, BlendMode::Plus})
        for (const uint32_t colour : {0xFFFFFFFFu, 0x80808080u, 0xFFC08040u}) {
            paint.Blend = mode;
            MeshRaster whole(TargetW, TargetH), cells(TargetW, TargetH);
            backdrop(whole);
            backdrop(cells);
            whole.DrawVertices(*quad({-16, -16, 272, 208}, colour), paint);
            for (float y = -16; y < 208; y += 16)
                for (float x = -16; x < 272; x += 32)
                    cells.DrawVertices(*quad({x, y, x + 32, y + 16}, colour), paint);
            EXPECT_EQ(whole.Pixels(), cells.Pixels()) << static_cast<int>(mode) << " " << std::hex << colour;
        }
}

// Draws of many triangles are binned to the strips their rows meet, and the strips follow the
// work: triangles and quads across strip edges, a quad whose first triangle lies in other strips
// than its second, a triangle with a corner at infinity, clip polygons, layers and the tiles of a
// partial frame draw the very same pixels on any number of threads as on one.
TEST(RasterCanvasBands, ManyTrianglesBinnedToStripsDrawTheSamePixels) {
    const auto picture = Picture(24, 20);
    Paint sprite;
    sprite.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, Affine::Scale(1.0f / 24.0f, 1.0f / 20.0f));
    Paint repeated;
    repeated.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, {});
    Paint plain;
    // A batch of sprites: tinted, turned and upright quads of two triangles, scattered over the rows.
    std::vector<Point> positions, texCoords;
    std::vector<uint32_t> colors;
    std::vector<uint16_t> indices;
    for (int k = 0; k < 60; ++k) {
        const Point centre{static_cast<float>((k * 97) % 520) - 4.0f, static_cast<float>((k * 53) % 410) - 5.0f};
        const float size = 6.0f + static_cast<float>((k * 31) % 70);
        const Affine turn = Turn(k % 3 == 0 ? 0.0f : static_cast<float>(k * 23), centre);
        const auto at = static_cast<uint16_t>(positions.size());
        for (const auto& [dx, dy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            positions.push_back(turn.Map({centre.X + dx * size, centre.Y + dy * size * 0.6f}));
            texCoords.push_back({dx > 0 ? 1.0f : 0.0f, dy > 0 ? 1.0f : 0.0f});
            colors.push_back(k % 4 == 0 ? 0xFFFFFFFFu : (k % 4 == 1 ? 0x80808080u : 0xC0C04020u));
        }
        for (const int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(at + i));
    }
    const auto sprites = Vertices::MakeCopy(positions, texCoords, colors, indices);
    // Thin triangles of ramped colours, long and short, a tall quad split along its long diagonal,
    // and a triangle with a corner at infinity.
    positions.clear();
    colors.clear();
    indices.clear();
    for (int k = 0; k < 40; ++k) {
        const float x = static_cast<float>(k * 13 % 500), y = static_cast<float>(k * 41 % 380);
        positions.insert(positions.end(), {{x, y}, {x + 9.5f, y + 0.7f + static_cast<float>(k % 9) * 20.0f}, {x + 3.0f, y + 33.3f}});
        colors.insert(colors.end(), {0xFF2080F0u, 0x80F08020u, 0x4020F040u});
    }
    positions.insert(positions.end(), {{300, 2}, {310, 3}, {309, 398}, {299, 397}});
    colors.insert(colors.end(), 4, 0xFF40C080u);
    positions.insert(positions.end(), {{40, 40}, {std::numeric_limits<float>::infinity(), 90}, {60, 200}});
    colors.insert(colors.end(), 3, 0xFFFFFFFFu);
    for (uint16_t i = 0; i < 120; ++i)
        indices.push_back(i);
    for (const uint16_t i : {120, 121, 122, 120, 122, 123, 124, 125, 126})
        indices.push_back(i);
    const auto ramps = Vertices::MakeCopy(positions, {}, colors, indices);
    ASSERT_TRUE(sprites && ramps);

    const auto draw = [&](RasterCanvas& raster) {
        raster.Clear(0xFF102030u);
        raster.DrawVertices(*Quad({0, 0, 512, 400}, {}, {0, 0, 21.3f, 20.0f}), repeated);
        raster.DrawVertices(*sprites, sprite);
        raster.Save();
        raster.Concat(Turn(9, {256, 200}));
        raster.DrawVertices(*ramps, plain);
        raster.ClipRect({60, 30, 420, 350});
        raster.SaveLayer();
        raster.DrawVertices(*sprites, sprite);
        raster.Restore();
        raster.Restore();
    };
    const auto frames = [&](RasterCanvas& raster) {
        draw(raster);
        std::vector<uint8_t> pixels = raster.ReadPixels();
        // A second frame drawn only inside some tiles, the rest kept.
        lumbrix::canvas::TileRegion changed(512, 400, 32);
        changed.Mark({100, 70, 170, 300});
        changed.Mark({380, 0, 512, 40});
        raster.SetRegion(&changed);
        raster.Translate(3.0f, 5.0f);
        draw(raster);
        raster.Translate(-3.0f, -5.0f);
        const std::vector<uint8_t> partial = raster.ReadPixels();
        raster.SetRegion(nullptr);
        pixels.insert(pixels.end(), partial.begin(), partial.end());
        return pixels;
    };
    RasterCanvas one(512, 400);
    const std::vector<uint8_t> expected = frames(one);
    ASSERT_NE(std::vector<uint8_t>(expected.begin(), expected.begin() + 512 * 400 * 4),
              std::vector<uint8_t>(expected.begin() + 512 * 400 * 4, expected.end()));
    for (int bands : {2, 3, 7}) {
        RasterCanvas banded(512, 400);
        banded.SetBands(bands);
        EXPECT_EQ(frames(banded), expected) << bands;
    }
}

// Clip polygons narrow each row to the pixel centres inside them, exactly as the point test
// decides, wherever their edges cross a row: well clear of the centres, through them, within a
// ten-millionth of them, nearly level, along a row; one polygon or several, either way round; for
// one colour drawn row by row and for an image drawn through pixman.
TEST(MeshRaster, ClipPolygonsCoverExactlyTheCentresInside) {
    using Paths = std::vector<std::vector<Point>>;
    const Affine turned = Turn(33.0f, {48, 40});
    const std::vector<std::pair<const char*, Paths>> cases{
        {"turned", {{turned.Map({18, 12}), turned.Map({80, 12}), turned.Map({80, 66}), turned.Map({18, 66})}}},
        {"through centres", {{{20.5f, 10.5f}, {70.5f, 10.5f}, {70.5f, 60.5f}, {20.5f, 60.5f}}}},
        {"near centres", {{{40.5000001f, 0}, {90, 0}, {90, 80}, {40.4999999f, 80}}}},
        {"nearly level", {{{0, 30}, {96, 30.3f}, {96, 52.6f}, {0, 52}}}},
        {"the other way", {{{10, 70}, {86, 61.25f}, {51.75f, 3}}}},
        {"two", {{{4, 4}, {60, 8}, {52, 76}}, {{30.5f, 2}, {92, 20}, {70, 78.5f}, {25, 60}}}},
    };
    const auto picture = Picture(24, 20);
    Paint image;
    image.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, {});
    Paint colour;
    colour.Color = 0xFF3080C0u;
    colour.Blend = BlendMode::Src;
    const auto whole = Quad({0, 0, W, H}, {}, {0, 0, W, H});
    for (const auto& [name, paths] : cases) {
        for (const Paint* paint : {&colour, &image}) {
            MeshRaster raster(W, H);
            raster.Clear(0x00000000u);
            raster.DrawVertices(*whole, *paint, {}, {0, 0, W, H}, paths);
            int wrong = 0, inside = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const uint8_t* p = &raster.Pixels()[(static_cast<size_t>(y) * W + x) * 4];
                    const bool drawn = (p[0] | p[1] | p[2] | p[3]) != 0;
                    const bool in = MeshRaster::Inside(paths, x + 0.5, y + 0.5);
                    inside += in;
                    wrong += drawn != in;
                }
            EXPECT_GT(inside, W * H / 10) << name;
            EXPECT_EQ(wrong, 0) << name << (paint == &image ? ", image" : ", colour");
        }
    }
}

TEST(MeshRaster, RefusesWhatItCannotDraw) {
    EXPECT_THROW(MeshRaster(0, 4), tarvel2d::ArgumentOutOfRangeException);
    MeshRaster raster(8, 8);
    Paint paint;
    paint.Shader = Shader::MakeColorFilter(Shader::MakeLinearGradient({0, 0}, {8, 0}, 0xFF000000u, 0xFFFFFFFFu), {});
    EXPECT_THROW(raster.DrawVertices(*Quad({0, 0, 8, 8}), paint), tarvel2d::NotSupportedException);
}

} // namespace mesh_raster_test
