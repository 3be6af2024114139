/*
 * Checks the GL canvas, rendering through an OSMesa software context, against exact or near pixel
 * values read back after each step. Covered are row order and premultiplication, clips with save
 * and restore, blend modes, image tiling and filtering, shader program and upload counts,
 * resizing, drawing into caller-owned memory, colour matrices, runtime effects, gradients, nested
 * path clips and layers, backdrop capture, text metrics, and the GL version check made when
 * functions are loaded. The fixture declares the context, then the loaded functions, then the
 * canvas; members are built in declaration order, so the canvas is handed an already loaded `gl`.
 */
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "backends/canvas/RuntimeEffect.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace lumbrix::canvas {
namespace {

// Channels are held as ints so that read-back bytes can be subtracted in `Near` without wrapping;
// the defaulted `==` and the stream operator let GoogleTest compare and print a colour.
struct Rgba {
    int R, G, B, A;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
        return os << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
    }
};

// Every channel must lie within `tolerance` inclusive, so (127, 0, 0, 255) is near (128, 0, 0,
// 255) at tolerance 1 but not at 0.
bool Near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
           std::abs(a.B - b.B) <= tolerance && std::abs(a.A - b.A) <= tolerance;
}

class CanvasTest : public testing::Test {
protected:
    static constexpr int W = 64;
    static constexpr int H = 48;
    // Both the function lookup and the canvas are sized from these same constants, so the canvas
    // and the context's buffer match.
    OsMesaContext context{W, H};
    GlFunctions gl = GlFunctions::Load(OsMesaContext::Lookup);
    GlCanvas canvas{gl, W, H};

    // `Finish` runs before each read so that queued draws are in the pixels. The whole buffer is
    // read back on every call, top row first and four RGBA bytes per pixel, so (10, 2) is read
    // from bytes 552 to 555.
    Rgba At(int x, int y) {
        canvas.Finish();
        const auto pixels = canvas.ReadPixels();
        const size_t i = (static_cast<size_t>(y) * W + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Colours are packed ARGB, so 0x80FF0000 is red at alpha 0x80.
    static Paint Solid(uint32_t argb, BlendMode mode = BlendMode::SrcOver) {
        Paint paint;
        paint.Color = argb;
        paint.Blend = mode;
        return paint;
    }

    // A 2 × 1 image: a red pixel, then a blue one.
    static std::shared_ptr<Image> RedBlue() {
        // The bytes are RGBA per pixel.
        return std::make_shared<Image>(2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    }
};

// Half-transparent red over opaque black gives about 255 × 128/255 = 128 red with alpha 255; over
// transparent black the stored value stays premultiplied, so it reads back as (128, 0, 0, 128).
TEST_F(CanvasTest, ReadPixelsIsTopRowFirstAndPremultiplied) {
    canvas.Clear(0xFF000000u);
    canvas.DrawRect({0, 0, W, 8}, Solid(0x80FF0000u)); // half-transparent red along the top
    EXPECT_TRUE(Near(At(10, 2), {128, 0, 0, 255}, 1)) << At(10, 2);
    EXPECT_EQ(At(10, H - 2), (Rgba{0, 0, 0, 255}));
    // The software context's own bitmap holds the same picture in the same row order.
    EXPECT_EQ(context.Pixels(), canvas.ReadPixels());

    // Clearing to transparent removes the opaque black, which shows that alpha is written through
    // unchanged.
    canvas.Clear(0x00000000u);
    canvas.DrawRect({0, 0, W, H}, Solid(0x80FF0000u));
    EXPECT_TRUE(Near(At(5, 5), {128, 0, 0, 128}, 1)) << At(5, 5);
}

// `Clear` obeys the clip, and the clip's right and bottom edges are exclusive, so (20, 20) is
// still black.
TEST_F(CanvasTest, RectClipSaveAndRestore) {
    canvas.Clear(0xFF000000u);
    canvas.Save();
    canvas.Translate(10, 10);
    canvas.Scale(2, 2);
    canvas.ClipRect({0, 0, 5, 5}); // device 10..20
    canvas.Clear(0xFF00FF00u);
    // `ClipBounds` reports device pixels, after the translate and the scale.
    EXPECT_EQ(canvas.ClipBounds(), (IRect{10, 10, 20, 20}));
    canvas.Restore();
    EXPECT_EQ(At(15, 15), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(9, 15), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(At(20, 20), (Rgba{0, 0, 0, 255}));
    canvas.DrawRect({0, 0, 4, 4}, Solid(0xFFFFFFFFu)); // the matrix and clip are back
    EXPECT_EQ(At(1, 1), (Rgba{255, 255, 255, 255}));
}

// Each expectation is the blend equation worked on the premultiplied source (128, 0, 0, 128).
// SrcOver adds dst × (1 − 128/255), which gives (128, 0, 64, 192). Plus sums the two and clamps
// alpha 256 to 255. DstIn scales the destination by 64/255, which gives (0, 0, 32, 32). Src
// replaces the destination outright.
TEST_F(CanvasTest, BlendModes) {
    struct Case {
        BlendMode Mode;
        uint32_t Source;
        Rgba Expected; // over a destination of premultiplied (0, 0, 128, 128)
    };
    const Case cases[] = {
        {BlendMode::SrcOver, 0x80FF0000u, {128, 0, 64, 192}},
        {BlendMode::Plus, 0x80FF0000u, {128, 0, 128, 255}},
        {BlendMode::DstIn, 0x40FFFFFFu, {0, 0, 32, 32}},
        {BlendMode::Src, 0x80FF0000u, {128, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        // Each case is cleared back to the same destination so that no result carries over into
        // the next one.
        canvas.Clear(0x800000FFu);
        canvas.DrawRect({0, 0, W, H}, Solid(c.Source, c.Mode));
        EXPECT_TRUE(Near(At(3, 3), c.Expected, 2)) << static_cast<int>(c.Mode) << " " << At(3, 3);
    }
}

// The quad spans the whole canvas. Each 16-pixel column holds one texel, so samples at the column
// centres avoid filtering between texels, and the tolerance of 12 absorbs what little remains.
TEST_F(CanvasTest, ImageShaderClampsOrRepeats) {
    // Texture coordinates 0..2 across the width: clamp holds the blue edge, repeat shows red again.
    for (TileMode tile : {TileMode::Clamp, TileMode::Repeat}) {
        canvas.Clear(0xFF000000u);
        Paint paint;
        paint.Color = 0xFFFFFFFFu;
        paint.Shader = Shader::MakeImage(RedBlue(), tile, tile, Affine::Scale(1.0f / 2, 1.0f));
        const Point positions[] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
        const Point uvs[] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        const uint32_t colors[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
        canvas.DrawVertices(*Vertices::MakeCopy(positions, uvs, colors, indices), paint);
        // Texel centres of the four repeats land at x = 8, 24, 40 and 56.
        const bool repeat = tile == TileMode::Repeat;
        const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
        // Past the image's right edge, clamp keeps the last texel (blue) in both later columns,
        // while repeat starts again with red.
        const Rgba expected[] = {red, blue, repeat ? red : blue, blue};
        for (int i = 0; i < 4; ++i) {
            const Rgba seen = At(8 + 16 * i, H / 2);
            EXPECT_TRUE(Near(seen, expected[i], 12)) << (repeat ? "repeat " : "clamp ") << i << " " << seen;
        }
    }
}

// The local matrix stretches the two texels to 32 pixels each, with their centres at x = 16 and x
// = 48. The probe at x = 28 lies 12.5/32 of the way towards blue, so linear filtering gives
// roughly (159, 0, 96) while nearest gives pure red.
TEST_F(CanvasTest, NearestSamplingPicksOneTexelAndUntintedDrawsMatchTintedWhiteOnes) {
    // The two texels stretched over the width: linear sampling blends them near the middle,
    // nearest does not.
    const auto draw = [&](FilterMode filter, uint32_t vertexColor) {
        canvas.Clear(0xFF000000u);
        Paint paint;
        paint.Shader = Shader::MakeImage(RedBlue(), TileMode::Clamp, TileMode::Clamp,
                                         Affine::Scale(W / 2.0f, H), filter);
        const Point positions[] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
        const uint32_t colors[] = {vertexColor, vertexColor, vertexColor, vertexColor};
        const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
        canvas.DrawVertices(*Vertices::MakeCopy(positions, positions, colors, indices), paint);
        // The position array doubles as the texture coordinates, so the image's mapping comes from
        // the shader's matrix alone.
        return At(W / 2 - 4, H / 2);
    };
    const Rgba linear = draw(FilterMode::Linear, 0xFFFFFFFFu);
    EXPECT_GT(linear.B, 40) << linear;
    EXPECT_LT(linear.R, 215) << linear;
    EXPECT_EQ(draw(FilterMode::Nearest, 0xFFFFFFFFu), (Rgba{255, 0, 0, 255}));
    // The sampling of one image can change between draws.
    EXPECT_EQ(draw(FilterMode::Linear, 0xFFFFFFFFu), linear);

    // Opaque white takes the program without a tint; any other colour the tinted one.
    const size_t programs = canvas.GetStats().ProgramsBuilt;
    // The red channel 0xFE is not opaque white, so this draw needs the tinted program, which adds
    // exactly one to the build count; the sampled red becomes 255 × 254/255 = 254.
    const Rgba almostWhite = draw(FilterMode::Nearest, 0xFFFEFFFFu);
    EXPECT_EQ(canvas.GetStats().ProgramsBuilt, programs + 1);
    EXPECT_TRUE(Near(almostWhite, {254, 0, 0, 255}, 1)) << almostWhite;
    // The premultiplied grey at alpha 128 scales red to about 128, the black under it fills the
    // rest, and alpha ends up at 255. The tinted program is reused, so the build count does not
    // rise again.
    const Rgba halfWhite = draw(FilterMode::Nearest, 0x80808080u); // premultiplied, over black
    EXPECT_TRUE(Near(halfWhite, {128, 0, 0, 255}, 1)) << halfWhite;
    EXPECT_EQ(canvas.GetStats().ProgramsBuilt, programs + 1);
}

// Only the first draw can upload the image, so exactly one upload is expected before the resize.
TEST_F(CanvasTest, ResizingKeepsProgramsImagesAndDrawsAtTheNewSize) {
    Paint paint;
    paint.Color = 0xFFFFFFFFu;
    paint.Shader = Shader::MakeImage(RedBlue(), TileMode::Clamp, TileMode::Clamp, Affine::Scale(W / 2.0f, H),
                                     FilterMode::Nearest);
    canvas.DrawRect({0, 0, W, H}, paint);
    const Canvas::Stats before = canvas.GetStats();
    EXPECT_EQ(before.Uploads, 1u);

    constexpr int W2 = 96, H2 = 20;
    // The context's buffer is resized before the canvas, and then the canvas takes the same new
    // size.
    context.Resize(W2, H2);
    canvas.Resize(W2, H2);
    canvas.Clear(0xFF00FF00u);
    // At the new height of 20 rows only the top of the old 64 × 48 rectangle fits, so (2, 19) is
    // red, (62, 0) is blue and (95, 19) is outside it and still green.
    canvas.DrawRect({0, 0, W, H}, paint); // the old area: red then blue, the rest stays green
    canvas.Finish();
    const auto pixels = canvas.ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(W2) * H2 * 4);
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * W2 + x) * 4;
        return Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    EXPECT_EQ(at(2, H2 - 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(W - 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(W2 - 1, H2 - 1), (Rgba{0, 255, 0, 255}));
    const Canvas::Stats after = canvas.GetStats();
    EXPECT_EQ(after.ProgramsBuilt, before.ProgramsBuilt);
    EXPECT_EQ(after.Uploads, before.Uploads);
    // A zero width is refused with `ArgumentOutOfRangeException`.
    EXPECT_THROW(canvas.Resize(0, 10), tarvel2d::ArgumentOutOfRangeException);
}

// The caller's memory is bound as the target, with a row stride of 40 bytes for a 6-pixel row of
// 24 bytes, so each row ends in 16 bytes of padding.
TEST(OsMesaContextTest, DrawsIntoOutsideMemoryInItsByteOrderAndRowLength) {
    // A window surface: blue-green-red-x pixels, rows padded past the width.
    constexpr int W = 6, H = 4, RowBytes = 40;
    // 0xEE marks every byte that has not been written, so padding that a draw overwrites shows up.
    std::vector<uint8_t> memory(RowBytes * H, 0xEE);
    OsMesaContext context(PixelOrder::Bgra);
    context.Bind(memory.data(), W, H, RowBytes);
    GlFunctions gl = GlFunctions::Load(OsMesaContext::Lookup);
    {
        // The canvas lives in its own scope, so it is finished and destroyed before the bytes are
        // checked and before `Unbind`.
        GlCanvas canvas(gl, W, H);
        canvas.Clear(0xFF102030u);
        Paint top;
        top.Color = 0xFFFF8000u;
        canvas.DrawRect({0, 0, W, 1}, top);
        canvas.Finish();
    }
    EXPECT_EQ(memory[0], 0x00); // top row first: orange as blue, green, red, alpha
    EXPECT_EQ(memory[1], 0x80);
    EXPECT_EQ(memory[2], 0xFF);
    EXPECT_EQ(memory[3], 0xFF);
    // The last pixel of the last row sits at 40 × 3 + 5 × 4 = 140. It still holds the clear colour
    // 0x102030, stored in BGRA order.
    const size_t last = RowBytes * (H - 1) + (W - 1) * 4;
    EXPECT_EQ(memory[last], 0x30);
    EXPECT_EQ(memory[last + 1], 0x20);
    EXPECT_EQ(memory[last + 2], 0x10);
    EXPECT_EQ(memory[RowBytes - 1], 0xEE) << "the padding past the width is not touched";
    // A stride of 20 bytes is shorter than the 24 bytes of one row, so it is refused.
    EXPECT_THROW(context.Bind(memory.data(), W, H, W * 4 - 4), tarvel2d::ArgumentOutOfRangeException);
    context.Unbind();
}

TEST_F(CanvasTest, ColorMatrixFilterAndModulateBlend) {
    // Every channel becomes the alpha: an opaque image turns white, then modulating with itself
    // gives the image back.
    ColorMatrix alphaEverywhere;
    // Each of the four rows of the 4 × 5 matrix takes only column 3, the alpha, so R, G, B and A
    // all become the source alpha.
    alphaEverywhere.Values = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const auto image =
        Shader::MakeImage(RedBlue(), TileMode::Clamp, TileMode::Clamp, Affine::Scale(W / 2.0f, H));
    Paint paint;
    paint.Color = 0xFFFFFFFFu;
    paint.Shader = Shader::MakeColorFilter(image, alphaEverywhere);
    canvas.Clear(0xFF000000u);
    canvas.DrawRect({0, 0, W, H}, paint);
    EXPECT_TRUE(Near(At(4, 4), {255, 255, 255, 255}, 1)) << At(4, 4);

    // Modulate multiplies the white output by the image, channel by channel, so the left texel
    // comes back red and the right texel blue.
    paint.Shader = Shader::MakeBlend(BlendMode::Modulate, paint.Shader, image);
    canvas.DrawRect({0, 0, W, H}, paint);
    EXPECT_TRUE(Near(At(4, 4), {255, 0, 0, 255}, 1)) << At(4, 4);
    EXPECT_TRUE(Near(At(W - 4, 4), {0, 0, 255, 255}, 1)) << At(W - 4, 4);
}

// The effect returns (level, 0, 0, level), which is red at alpha `level` in premultiplied form.
// With level 0.5 over transparent black this reads back as about (128, 0, 0, 128).
TEST_F(CanvasTest, RuntimeShaderTakesItsUniform) {
    auto made = RuntimeEffect::Make(
        "uniform float level; vec4 main(vec2 p) { return vec4(level, 0.0, 0.0, level); }");
    ASSERT_TRUE(made.Effect) << made.Error;
    Paint paint;
    paint.Color = 0xFFFFFFFFu;
    // The uniform values are given in the order of their declaration.
    paint.Shader = made.Effect->MakeShader({0.5f});
    canvas.Clear(0x00000000u);
    canvas.DrawRect({0, 0, W, H}, paint);
    EXPECT_TRUE(Near(At(4, 4), {128, 0, 0, 128}, 1)) << At(4, 4);

    // A `vec2` uniform, a missing `main`, and an unclosed body each leave `Effect` empty.
    EXPECT_FALSE(RuntimeEffect::Make("uniform vec2 v; vec4 main(vec2 p) { return vec4(1.0); }").Effect);
    EXPECT_FALSE(RuntimeEffect::Make("vec4 shade(vec2 p) { return vec4(1.0); }").Effect);
    EXPECT_FALSE(RuntimeEffect::Make("vec4 main(vec2 p) { return vec4(1.0); ").Effect);
}

// The gradient runs along the diagonal from (0, 0) to (W, H), so the centre pixel lies about
// halfway between the two stops.
TEST_F(CanvasTest, TwoStopGradientIsHalfWayAtTheCentre) {
    canvas.Clear(0xFF000000u);
    Paint paint;
    paint.Color = 0xFFFFFFFFu;
    paint.Shader = Shader::MakeLinearGradient({0, 0}, {W, H}, 0xFFFF0000u, 0xFF0000FFu);
    canvas.DrawRect({0, 0, W, H}, paint);
    EXPECT_TRUE(Near(At(W / 2, H / 2), {128, 0, 128, 255}, 3)) << At(W / 2, H / 2);
    // Corner samples sit half a pixel inside the gradient's ends, which is why they get a wider
    // tolerance than the centre.
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 0, 255}, 6)) << At(0, 0);
    EXPECT_TRUE(Near(At(W - 1, H - 1), {0, 0, 255, 255}, 6)) << At(W - 1, H - 1);
}

// The white rectangle lands only where the outer square (8..40) and the inner band (x 20..64)
// overlap. The green rectangle is drawn after the inner level is restored, so only the outer
// square limits it, to 8..12.
TEST_F(CanvasTest, PathClipAndLayersNest) {
    canvas.Clear(0xFF000000u);
    const Point outer[] = {{8, 8}, {40, 8}, {40, 40}, {8, 40}};
    const Point inner[] = {{20, 0}, {64, 0}, {64, 48}, {20, 48}};
    canvas.Save();
    canvas.ClipConvexPath(outer);
    canvas.SaveLayer();
    canvas.Save();
    canvas.ClipConvexPath(inner);
    canvas.SaveLayer();
    canvas.DrawRect({0, 0, W, H}, Solid(0xFFFFFFFFu));
    canvas.Restore();
    canvas.Restore();
    canvas.DrawRect({0, 0, 12, 12}, Solid(0xFF00FF00u)); // the outer clip is still in force
    canvas.Restore();
    canvas.Restore();
    // The base level counts as one, so a count of 1 means every `Save` and `SaveLayer` was matched
    // by a `Restore`.
    EXPECT_EQ(canvas.SaveCount(), 1);
    EXPECT_EQ(At(30, 30), (Rgba{255, 255, 255, 255})); // inside both
    EXPECT_EQ(At(12, 30), (Rgba{0, 0, 0, 255}));       // inside the outer only
    EXPECT_EQ(At(50, 30), (Rgba{0, 0, 0, 255}));       // inside the inner only
    EXPECT_EQ(At(10, 10), (Rgba{0, 255, 0, 255}));     // drawn in the outer clip
    EXPECT_EQ(At(4, 4), (Rgba{0, 0, 0, 255}));         // outside every clip
    canvas.DrawRect({0, 0, 6, 6}, Solid(0xFFFF0000u)); // every clip is gone
    EXPECT_EQ(At(4, 4), (Rgba{255, 0, 0, 255}));
}

// The scene leaves its first `Save` open, so each caller restores it. This keeps the clip in force
// through `EndBackdrop`, and the kept area follows that clip, 2..62 by 3..45.
TEST_F(CanvasTest, ABackdropHoldsItsDrawsPixelForPixelAndPutsThemBackInItsArea) {
    // A scene of blended, path-clipped and layered draws inside a letterbox-like clip.
    const Point diamond[] = {{32, 2}, {60, 24}, {32, 46}, {4, 24}};
    auto scene = [&] {
        canvas.Save();
        canvas.ClipRect({2, 3, 62, 45});
        canvas.Clear(0xFF203040u);
        Paint image;
        image.Color = 0xFFFFFFFFu;
        image.Shader = Shader::MakeImage(RedBlue(), TileMode::Repeat, TileMode::Clamp, Affine::Scale(7.3f, 5.0f));
        canvas.DrawRect({0, 0, W, H}, image);
        canvas.Save();
        canvas.ClipConvexPath(diamond);
        canvas.SaveLayer();
        canvas.DrawRect({10, 10, 50, 40}, Solid(0x8000FF00u));
        canvas.Restore();
        canvas.Restore();
        canvas.DrawRect({20.5f, 0, 30.25f, H}, Solid(0x60FFFFFFu, BlendMode::Plus));
    };
    canvas.Clear(0xFF000000u);
    scene();
    // This closes the `Save` the scene left open.
    canvas.Restore();
    const std::vector<uint8_t> direct = canvas.ReadPixels();

    canvas.Clear(0xFF000000u);
    // Before any capture, `DrawBackdrop` returns false and draws nothing.
    EXPECT_FALSE(canvas.DrawBackdrop()) << "none kept yet";
    const uint64_t drawsBefore = canvas.GetStats().Draws;
    canvas.BeginBackdrop();
    EXPECT_THROW(canvas.BeginBackdrop(), tarvel2d::InvalidOperationException);
    EXPECT_THROW(canvas.Resize(W, H), tarvel2d::InvalidOperationException);
    scene();
    EXPECT_EQ(At(1, 1), (Rgba{0, 0, 0, 255})) << "the target waits for the copy";
    canvas.EndBackdrop();
    canvas.Restore();
    EXPECT_EQ(canvas.ReadPixels(), direct);

    // Drawn over, the kept pixels come back in one draw inside their area only.
    canvas.Clear(0xFFFFFF00u);
    const uint64_t drawsKept = canvas.GetStats().Draws;
    // Capturing the scene costs several draws, while replaying it below costs one.
    EXPECT_GT(drawsKept - drawsBefore, 4u);
    EXPECT_TRUE(canvas.DrawBackdrop());
    EXPECT_EQ(canvas.GetStats().Draws, drawsKept + 1);
    const std::vector<uint8_t> again = canvas.ReadPixels();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const size_t i = (static_cast<size_t>(y) * W + x) * 4;
            // These bounds are the scene's clip rectangle, with exclusive right and bottom edges.
            // Every pixel outside them must keep the yellow clear.
            const bool inside = x >= 2 && x < 62 && y >= 3 && y < 45;
            const std::vector<uint8_t> want = inside ? std::vector<uint8_t>(direct.begin() + i, direct.begin() + i + 4)
                                                     : std::vector<uint8_t>{255, 255, 0, 255};
            ASSERT_EQ(std::vector<uint8_t>(again.begin() + i, again.begin() + i + 4), want) << x << ", " << y;
        }
    }
    // Only inside the clip in force.
    canvas.Clear(0xFFFFFF00u);
    canvas.Save();
    canvas.ClipRect({0, 0, 10, H});
    // The replay obeys the clip in force at the time of the draw as well as its own area, so only
    // x < 10 takes the kept pixels.
    EXPECT_TRUE(canvas.DrawBackdrop());
    canvas.Restore();
    EXPECT_EQ(At(5, 20), (Rgba{direct[(20 * W + 5) * 4], direct[(20 * W + 5) * 4 + 1],
                               direct[(20 * W + 5) * 4 + 2], direct[(20 * W + 5) * 4 + 3]}));
    EXPECT_EQ(At(40, 20), (Rgba{255, 255, 0, 255}));

    // Under a clip path too (a copy through the stencil).
    canvas.Clear(0xFFFFFF00u);
    canvas.Save();
    canvas.ClipConvexPath(diamond);
    EXPECT_TRUE(canvas.DrawBackdrop());
    canvas.Restore();
    const auto directAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * W + x) * 4;
        return Rgba{direct[i], direct[i + 1], direct[i + 2], direct[i + 3]};
    };
    EXPECT_EQ(At(32, 24), directAt(32, 24));
    EXPECT_EQ(At(50, 20), directAt(50, 20));
    EXPECT_EQ(At(6, 6), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(At(58, 42), (Rgba{255, 255, 0, 255}));

    // The backdrop is forgotten both after a resize and after `DropBackdrop`. `EndBackdrop`
    // without a matching `BeginBackdrop` throws `InvalidOperationException`.
    canvas.Resize(W, H);
    EXPECT_FALSE(canvas.DrawBackdrop()) << "a resize forgets it";
    canvas.BeginBackdrop();
    canvas.EndBackdrop();
    canvas.DropBackdrop();
    EXPECT_FALSE(canvas.DrawBackdrop());
    EXPECT_THROW(canvas.EndBackdrop(), tarvel2d::InvalidOperationException);
}

TEST_F(CanvasTest, TextLandsWhereItsMetricsSay) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const auto typeface = Typeface::MakeFromData(bytes);
    ASSERT_TRUE(typeface);
    const Font font(typeface, 20.0f);
    // An ascent is negative (above the baseline) and a descent is positive.
    EXPECT_LT(font.Ascent(), -10.0f);
    EXPECT_GT(font.Descent(), 2.0f);
    // A double "HH" measures exactly twice a single "H", and the empty string measures zero.
    EXPECT_FLOAT_EQ(font.MeasureText("HH"), 2 * font.MeasureText("H"));
    EXPECT_EQ(font.MeasureText(""), 0.0f);

    canvas.Clear(0xFF000000u);
    const float x = 4, baseline = 30;
    canvas.DrawText("HH", x, baseline, font, Solid(0xFFFFFFFFu));
    canvas.Finish();
    const auto pixels = canvas.ReadPixels();
    int minX = W, maxX = -1, minY = H, maxY = -1;
    for (int y = 0; y < H; ++y) {
        for (int px = 0; px < W; ++px) {
            // Only the red channel is tested, with a threshold of 64, so faint antialiased edges
            // do not widen the box.
            if (pixels[(static_cast<size_t>(y) * W + px) * 4] > 64) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_GE(minX, x);
    EXPECT_LE(maxX, x + font.MeasureText("HH"));
    // The inked box must fit inside the advance width and the ascent, and its bottom must end
    // within 3 pixels above the baseline.
    EXPECT_GE(minY, baseline + font.Ascent());
    EXPECT_LT(maxY, baseline); // capitals sit on the baseline
    EXPECT_GT(maxY, baseline - 3);

    EXPECT_FALSE(Typeface::MakeFromData(std::vector<uint8_t>{1, 2, 3, 4}));
}

// Each case feeds a version string and a profile bit through a fake lookup. ES needs 3.0, and
// desktop GL needs 3.2 with the core profile; a compatibility profile or an unparsable string is
// refused.
TEST(GlFunctionsTest, RefusesContextsBelowTheNeededVersion) {
    struct Case {
        const char* Version;
        GLint Profile;
        bool Accepted;
    };
    const Case cases[] = {
        {"OpenGL ES 2.0 Mesa", 0, false},
        {"OpenGL ES 3.0 Mesa", 0, true},
        {"3.1 Mesa", GL_CONTEXT_CORE_PROFILE_BIT, false},
        {"3.2 (Compatibility Profile)", GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, false},
        {"3.2 (Core Profile)", GL_CONTEXT_CORE_PROFILE_BIT, true},
        {"4.5 (Core Profile) Mesa", GL_CONTEXT_CORE_PROFILE_BIT, true},
        {"garbage", GL_CONTEXT_CORE_PROFILE_BIT, false},
    };
    // The fake functions are captureless lambdas, turned into plain function pointers by the unary
    // `+`, so they cannot capture the case. They read it from these statics instead.
    static const char* version = nullptr;
    static GLint profile = 0;
    for (const Case& c : cases) {
        version = c.Version;
        profile = c.Profile;
        // Only the three functions the version check calls are faked; any other name gets a no-op.
        const GlLookup lookup = [](const char* name) -> void* {
            if (std::strcmp(name, "glGetString") == 0) {
                return reinterpret_cast<void*>(
                    +[](GLenum) { return reinterpret_cast<const GLubyte*>(version); });
            }
            if (std::strcmp(name, "glGetIntegerv") == 0) {
                return reinterpret_cast<void*>(+[](GLenum, GLint* out) { *out = profile; });
            }
            if (std::strcmp(name, "glGetError") == 0) {
                return reinterpret_cast<void*>(+[]() -> GLenum { return GL_NO_ERROR; });
            }
            return reinterpret_cast<void*>(+[]() {}); // never called
        };
        if (c.Accepted) {
            EXPECT_NO_THROW(GlFunctions::Load(lookup)) << c.Version;
        } else {
            EXPECT_THROW(GlFunctions::Load(lookup), tarvel2d::InvalidOperationException) << c.Version;
        }
    }
    // A lookup that finds no functions at all also throws `InvalidOperationException`.
    EXPECT_THROW(GlFunctions::Load([](const char*) -> void* { return nullptr; }),
                 tarvel2d::InvalidOperationException);
}

} // namespace
} // namespace lumbrix::canvas
