/*
 * Exercises lumbrix::CanvasRenderer through RenderFixture's renderer and canvas, reading results
 * back with At or ReadPixels. One group checks the renderer's static steps on exact inputs: vertex
 * colour packing, block-wise opacity and visibility of images, trimming of transparent quad
 * margins, and the test for draws that need no blending. The other group draws quads, triangle
 * lists, masks and text, and compares pixels with values worked out from the blend rules. Refusals
 * are checked for their exact message and, for argument errors, their parameter name. Disposal of
 * textures, faces and the renderer is checked to make later use throw.
 */
#include "RenderFixture.h"

#include "engine/scene/Quad.h"
#include "engine/util/Exceptions.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

using namespace render_test;
using tarvel2d::BlendMode;
using tarvel2d::Color;
using tarvel2d::ColorMode;
using tarvel2d::DrawState;
using tarvel2d::SamplerMode;

namespace {

// The text and font-refusal tests read this system font, so they depend on it being installed at
// this path.
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Faces belong to the renderer that made them; the refusal test builds one through a second
// renderer to see DrawText reject it.
std::shared_ptr<tarvel2d::IFontFace> LoadFace(lumbrix::CanvasRenderer& renderer) {
    std::ifstream file(kFontPath, std::ios::binary);
    return renderer.CreateFontFace(file, 0);
}

class CanvasRendererTest : public RenderFixture {};

TEST_F(CanvasRendererTest, EveryRefusalHasItsMessage) {
    auto texture = SolidTexture(255, 255, 255, 255);
    auto disposed = SolidTexture(255, 255, 255, 255);
    // The name set here is what the disposed-object message quotes back.
    disposed->SetName("Graphics/gone");
    disposed->Dispose();
    auto face = LoadFace(renderer);
    lumbrix::CanvasRenderer other;
    std::ifstream file(kFontPath, std::ios::binary);
    auto foreignFace = other.CreateFontFace(file, 0);
    auto disposedFace = LoadFace(renderer);
    disposedFace->Dispose();
    const auto quad = QuadVertices(0, 0, 8, 8, Color::White());
    // This renderer is never given a target, so its draws, masks and text all fail with the same
    // message.
    lumbrix::CanvasRenderer untargeted;

    struct Case {
        const char* Name;
        std::function<void()> Call;
        std::string Message;
        std::string Param; // for argument errors
    };
    const std::vector<Case> cases = {
        {"no target", [&] { untargeted.DrawTriangles(quad, 4, QuadIndices, 6, screen, {texture.get()}); },
         "SetTarget must be called before drawing."},
        {"no target mask", [&] { untargeted.BeginAlphaMask(quad, texture.get(), screen); },
         "SetTarget must be called before drawing."},
        {"no target text", [&] { untargeted.DrawText(*face, "a", 10, screen, Color::White()); },
         "SetTarget must be called before drawing."},
        {"sprite without texture",
         [&] {
             // An AlphaBlend sprite with no texture is an argument error naming the draw state.
             DrawQuad(quad, {nullptr, BlendMode::AlphaBlend});
         },
         "Sprite draws need a texture.", "state"},
        {"primitive with AlphaBlend",
         [&] {
             DrawQuad(quad, {nullptr, BlendMode::AlphaBlend, SamplerMode::LinearClamp, ColorMode::Primitive});
         },
         "Primitive draws with AlphaBlend have no premultiplied equivalent."},
        {"disposed texture", [&] { DrawQuad(quad, {disposed.get()}); },
         "Cannot access a disposed object.\nObject name: 'Graphics/gone'."},
        {"mask without texture", [&] { renderer.BeginAlphaMask(quad, nullptr, screen); },
         "Value cannot be null.", "texture"},
        {"mask without quad", [&] { renderer.BeginAlphaMask({}, texture.get(), screen); },
         "Value cannot be null.", "quad"},
        {"mask of three", [&] { renderer.BeginAlphaMask(std::span(quad).first(3), texture.get(), screen); },
         "An alpha mask requires four quad vertices.", "quad"},
        {"mask disposed", [&] { renderer.BeginAlphaMask(quad, disposed.get(), screen); },
         "Cannot access a disposed object.\nObject name: 'Graphics/gone'."},
        {"end without mask", [&] { renderer.EndAlphaMask(); },
         "EndAlphaMask was called without an open alpha mask."},
        {"foreign face", [&] { renderer.DrawText(*foreignFace, "a", 10, screen, Color::White()); },
         "The font face was not created by this renderer.", "face"},
        {"disposed face", [&] { renderer.DrawText(*disposedFace, "a", 10, screen, Color::White()); },
         "Cannot access a disposed object.\nObject name: 'CanvasFontFace'."},
        {"not an image",
         [&] {
             std::istringstream junk("definitely not a picture");
             renderer.CreateTexture(junk);
         },
         "The stream is not a supported image."},
        {"not a font",
         [&] {
             std::istringstream junk("definitely not a font");
             renderer.CreateFontFace(junk, 0);
         },
         "The stream is not a supported font."},
    };
    // Argument errors are checked for their parameter name as well as their message; any other
    // library error must come with an empty Param.
    for (const Case& c : cases) {
        try {
            c.Call();
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const tarvel2d::ArgumentException& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Name;
            EXPECT_EQ(e.ParamName(), c.Param) << c.Name;
        } catch (const tarvel2d::Exception& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Name;
            EXPECT_TRUE(c.Param.empty()) << c.Name << " should be an argument error";
        }
    }
    // Nothing reached the canvas and no mask stayed open.
    EXPECT_EQ(renderer.OpenMasks(), 0u);
    EXPECT_EQ(At(4, 4), (Rgba{0, 0, 0, 255}));
}

// Sprites with Premultiply on scale colour by alpha / 255 (200 × 128 / 255 ≈ 100) and keep alpha.
// Primitives instead scale all four channels by opacity (200 × 0.5 = 100, 128 × 0.5 = 64), which
// at opacity 1 gives the colour back unchanged. The result is packed ARGB.
TEST(CanvasRendererStepsTest, TexturedVertexColor) {
    struct Case {
        ColorMode Mode;
        bool Premultiply;
        float Opacity;
        uint32_t Expected; // ARGB
    };
    const Color color(200, 100, 50, 128);
    const Case cases[] = {
        {ColorMode::Sprite, true, 1.0f, 0x80643219u},    // NonPremultiplied: (128, 100, 50, 25)
        {ColorMode::Sprite, false, 1.0f, 0x80C86432u},   // AlphaBlend: unchanged
        {ColorMode::Sprite, true, 0.5f, 0x80643219u},    // opacity is not a sprite's business
        {ColorMode::Primitive, true, 0.5f, 0x40643219u}, // (64, 100, 50, 25)
        {ColorMode::Primitive, true, 1.0f, 0x80C86432u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lumbrix::CanvasRenderer::TexturedVertexColor(color, c.Mode, c.Premultiply, c.Opacity),
                  c.Expected)
            << static_cast<int>(c.Mode) << " " << c.Premultiply << " " << c.Opacity;
    }
    // Halves go to the even neighbour: 5 × 0.5 = 2.5 → 2, 7 × 0.5 = 3.5 → 4.
    EXPECT_EQ(
        lumbrix::CanvasRenderer::TexturedVertexColor(Color(5, 7, 0, 255), ColorMode::Primitive, true, 0.5f),
        0x80020400u);
}

// An atlas 48 x 16: columns 0..23 opaque, 24..47 half transparent; or all opaque.
std::vector<uint8_t> AtlasPixels(bool opaqueRight) {
    // Each texel is {a, 0, 0, a}, red equal to alpha, pushed row by row from the top: 48 × 16 × 4
    // = 3072 bytes.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 48; ++x) {
            const uint8_t a = x < 24 || opaqueRight ? 255 : 128;
            pixels.insert(pixels.end(), {a, 0, 0, a});
        }
    }
    return pixels;
}

// IsOpaque answers per 8 by 8 block and clips the rectangle to the image first, so (-5, -5)-(10,
// 10) counts only (0, 0)-(10, 10). Empty, inverted or wholly outside rectangles come back not
// opaque. Column 24 is the first half-transparent one, so widening to 25 fails.
TEST(CanvasRendererStepsTest, ImageOpacityIsAnsweredByBlocks) {
    lumbrix::canvas::Image image(48, 16, AtlasPixels(false));
    struct Case {
        int Left, Top, Right, Bottom;
        bool Opaque;
    };
    const Case cases[] = {
        {0, 0, 24, 16, true},   {0, 0, 25, 16, false},  {23, 0, 24, 1, true},   {24, 0, 25, 1, false},
        {-5, -5, 10, 10, true}, {0, 0, 0, 16, false},   {40, 0, 30, 16, false}, {0, 0, 48, 16, false},
        {60, 0, 70, 16, false}, {16, 8, 24, 100, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image.IsOpaque(c.Left, c.Top, c.Right, c.Bottom), c.Opaque)
            << c.Left << "," << c.Top << " " << c.Right << "," << c.Bottom;
    }
    std::vector<uint8_t> spoiled = AtlasPixels(true);
    // Byte (14 × 48 + 2) × 4 + 3 is the alpha of texel (2, 14), inside the block of columns 0..7
    // and rows 8..15.
    spoiled[(14 * 48 + 2) * 4 + 3] = 254;
    lumbrix::canvas::Image one(48, 16, spoiled);
    // A rectangle is judged by whole blocks: starting at column 7 touches the spoiled block and
    // fails even though it misses texel 2, while starting at 8 or staying in rows 0..7 avoids it.
    EXPECT_TRUE(one.IsOpaque(8, 0, 48, 16));
    EXPECT_FALSE(one.IsOpaque(7, 0, 48, 16));
    EXPECT_FALSE(one.IsOpaque(0, 8, 8, 16));
    EXPECT_TRUE(one.IsOpaque(0, 0, 8, 8));
}

// A 32 x 32 image, transparent black but for texels 9..14 x 17..22, and a stray texel at (30, 2)
// when asked: colour with no alpha, which still adds under source-over and plus.
std::vector<uint8_t> PatchPixels(bool stray) {
    // All 4096 bytes start at zero, transparent black.
    std::vector<uint8_t> pixels(32 * 32 * 4, 0);
    for (int y = 17; y < 23; ++y) {
        for (int x = 9; x < 15; ++x) {
            uint8_t* p = &pixels[(y * 32 + x) * 4];
            // The patch ranges in red and blue across its texels, so a shifted or mirrored draw
            // shows up as a colour change.
            p[0] = static_cast<uint8_t>(20 * (x - 8));
            p[1] = 200;
            p[2] = static_cast<uint8_t>(30 * (y - 16));
            p[3] = 255;
        }
    }
    if (stray) {
        // Only green is set; alpha stays 0, yet the texel still counts as showing.
        pixels[(2 * 32 + 30) * 4 + 1] = 40;
    }
    return pixels;
}

// ShrinkToVisible rounds the showing texels out to whole 8 by 8 blocks and then cuts by the
// rectangle asked. Texels 9..14 x 17..22 give (8, 16)-(16, 24), and asking (10, 0)-(12, 30) keeps
// x from the rectangle and y from the blocks. The stray texel's block (24, 0)-(32, 8) widens the
// bounds to (8, 0)-(32, 24). Outputs are only checked when it returns true.
TEST(CanvasRendererStepsTest, ImagesTellTheBlocksThatShowSomething) {
    const lumbrix::canvas::Image patch(32, 32, PatchPixels(false));
    const lumbrix::canvas::Image stray(32, 32, PatchPixels(true));
    struct Case {
        const lumbrix::canvas::Image* Image;
        int Left, Top, Right, Bottom;
        bool Shows;
        int L, T, R, B; // the rectangle shrunk
    };
    const Case cases[] = {
        {&patch, 0, 0, 32, 32, true, 8, 16, 16, 24},     {&patch, 10, 0, 12, 30, true, 10, 16, 12, 24},
        {&patch, 0, 0, 8, 32, false, 0, 0, 0, 0},        {&patch, 16, 0, 32, 16, false, 0, 0, 0, 0},
        {&patch, -40, -40, 90, 90, true, 8, 16, 16, 24}, {&stray, 0, 0, 32, 32, true, 8, 0, 32, 24},
        {&stray, 16, 0, 32, 32, true, 24, 0, 32, 8},     {&patch, 5, 5, 5, 9, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int l = c.Left, t = c.Top, r = c.Right, b = c.Bottom;
        ASSERT_EQ(c.Image->ShrinkToVisible(l, t, r, b), c.Shows) << c.Left << "," << c.Top;
        if (c.Shows) {
            EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{c.L, c.T, c.R, c.B}))
                << c.Left << "," << c.Top;
        }
    }
}

// TrimTransparentMargins moves a quad's corners inward to cover only the showing blocks plus one
// texel, and returns how many quads it trimmed. Quads whose corner colours differ, that are not
// parallelograms, whose coordinates run past 0..1, or that are already tight are left as they are,
// with a count of 0.
TEST(CanvasRendererStepsTest, QuadsShrinkToWhatTheirImageShows) {
    const lumbrix::canvas::Image image(32, 32, PatchPixels(false));
    using Buffers = lumbrix::CanvasRenderer::VertexBuffers;
    // A quad drawing the image at twice its size from (100, 50), in Quad order.
    auto quad = [](float u0, float v0, float u1, float v1) {
        Buffers buffers;
        buffers.Positions = {{100, 50}, {164, 50}, {100, 114}, {164, 114}};
        buffers.TextureCoordinates = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        buffers.Colors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        return buffers;
    };
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 2, 1};
    struct Case {
        const char* Name;
        std::function<void(Buffers&)> Change;
        int Trimmed;
        float Left, Top, Right, Bottom; // where the quad ends up
    };
    // Blocks 8..16 x 16..24 show, and a texel to spare: texels 7..17 x 15..25.
    const Case cases[] = {
        {"the whole image", nullptr, 1, 114, 80, 134, 100},
        {"mirrored", [](Buffers& b) { std::swap(b.TextureCoordinates[0], b.TextureCoordinates[1]);
                                      // Swapping u along each row mirrors the image, so texel 7
                                      // lands at 164 − 7 × 2 = 150 and texel 17 at 130.
                                      std::swap(b.TextureCoordinates[2], b.TextureCoordinates[3]); },
         1, 130, 80, 150, 100},
        {"an image with nothing to show", [](Buffers& b) {
             // Scaling u to 0..0.2 samples texels 0..6.4 only, where nothing shows, so the quad
             // collapses to the point (100, 50) and still counts as trimmed.
             for (auto& uv : b.TextureCoordinates) { uv.X *= 0.2f; } }, 1, 100, 50, 100, 50},
        {"a tinted corner", [](Buffers& b) { b.Colors[3] = 0xFFFFFFFEu; }, 0, 100, 50, 164, 114},
        {"not a parallelogram", [](Buffers& b) { b.Positions[3].X += 3; }, 0, 100, 50, 167, 114},
        {"repeating", [](Buffers& b) { b.TextureCoordinates[3].X = 1.5f; b.TextureCoordinates[1].X = 1.5f; },
         0, 100, 50, 164, 114},
        {"already tight", [](Buffers& b) {
             // Coordinates already on texels 7..17 x 15..25 leave no margin, so nothing is
             // trimmed.
             b.TextureCoordinates = {{7 / 32.0f, 15 / 32.0f}, {17 / 32.0f, 15 / 32.0f}, {7 / 32.0f, 25 / 32.0f},
                                     {17 / 32.0f, 25 / 32.0f}}; }, 0, 100, 50, 164, 114},
    };
    for (const Case& c : cases) {
        Buffers buffers = quad(0, 0, 1, 1);
        if (c.Change) {
            c.Change(buffers);
        }
        // With the image drawn at twice its size from (100, 50), texels 7..17 x 15..25 map to x
        // 100 + 14 = 114 to 100 + 34 = 134 and y 50 + 30 = 80 to 50 + 50 = 100, the bounds of the
        // first case.
        EXPECT_EQ(lumbrix::CanvasRenderer::TrimTransparentMargins(buffers, indices, 4, image), c.Trimmed) << c.Name;
        float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
        for (const auto& p : buffers.Positions) {
            l = std::min(l, p.X);
            t = std::min(t, p.Y);
            r = std::max(r, p.X);
            b = std::max(b, p.Y);
        }
        EXPECT_NEAR(l, c.Left, 1e-3) << c.Name;
        EXPECT_NEAR(t, c.Top, 1e-3) << c.Name;
        EXPECT_NEAR(r, c.Right, 1e-3) << c.Name;
        EXPECT_NEAR(b, c.Bottom, 1e-3) << c.Name;
    }
    // Indices that are not two triangles of each quad's own vertices leave the mesh as it is.
    Buffers shared = quad(0, 0, 1, 1);
    // The second triangle uses vertex 4, outside the quad's own four, so the mesh is not trimmed.
    EXPECT_EQ(lumbrix::CanvasRenderer::TrimTransparentMargins(shared, std::vector<uint16_t>{0, 1, 2, 3, 2, 4}, 4,
                                                              image),
              0);
}

// A draw replaces what is below only when nothing it samples or tints lets it through.
TEST(CanvasRendererStepsTest, OnlyFullyOpaqueDrawsSkipBlending) {
    lumbrix::CanvasTexture atlas(std::make_shared<lumbrix::canvas::Image>(48, 16, AtlasPixels(false)));
    lumbrix::CanvasTexture solid(std::make_shared<lumbrix::canvas::Image>(48, 16, AtlasPixels(true)));
    struct Case {
        const char* Name;
        const lumbrix::CanvasTexture* Texture;
        float U0, U1;
        uint8_t Alpha;
        SamplerMode Sampler;
        float Opacity;
        bool Opaque;
    };
    // With u from 0 to 16/48 the quad samples columns 0..16, far from column 24. At u = 0.5 it
    // reaches column 24, whose transparent texels filtering can blend in. Under wrap, u = -0.1
    // lands at 0.9, inside the half-transparent columns.
    const float third = 16.0f / 48.0f;
    const Case cases[] = {
        {"opaque texels, with their bilinear neighbours", &atlas, 0.0f, third, 255, SamplerMode::LinearClamp, 1,
         true},
        {"half way into the transparent columns", &atlas, 0.0f, 0.5f, 255,
         SamplerMode::LinearClamp, 1, false},
        {"half transparent texels", &atlas, 0.6f, 1.0f, 255, SamplerMode::LinearClamp, 1, false},
        {"a vertex not quite opaque", &solid, 0.0f, 1.0f, 254, SamplerMode::LinearClamp, 1, false},
        {"repeating over an opaque image", &solid, -1.0f, 2.0f, 255, SamplerMode::LinearWrap, 1, true},
        {"repeating over a partly transparent one", &atlas, -0.1f, 0.2f, 255, SamplerMode::LinearWrap, 1,
         false},
        {"a primitive at full opacity", nullptr, 0, 0, 255, SamplerMode::LinearClamp, 1, true},
        {"a primitive at half opacity", nullptr, 0, 0, 255, SamplerMode::LinearClamp, 0.5f, false},
        {"a primitive vertex not quite opaque", nullptr, 0, 0, 254, SamplerMode::LinearClamp, 1, false},
    };
    for (const Case& c : cases) {
        // Vertex 3 is always opaque and the other three carry the case's alpha, so one vertex at
        // 254 is enough to need blending.
        const Color color(255, 255, 255, c.Alpha);
        const std::vector<tarvel2d::Vertex> quad = {
            {tarvel2d::Vector2{0, 0}, color, {c.U0, 0}},
            {tarvel2d::Vector2{10, 0}, color, {c.U1, 0}},
            {tarvel2d::Vector2{0, 10}, color, {c.U0, 1}},
            {tarvel2d::Vector2{10, 10}, Color(255, 255, 255, 255), {c.U1, 1}},
        };
        lumbrix::CanvasRenderer::VertexBuffers buffers;
        for (const tarvel2d::Vertex& v : quad) {
            buffers.Positions.push_back({v.Position.X, v.Position.Y});
            buffers.TextureCoordinates.push_back({v.TextureCoordinate.X, v.TextureCoordinate.Y});
            // The colours go through TexturedVertexColor as an AlphaBlend sprite, which leaves
            // them unchanged, so the alpha checked is the vertex's own.
            buffers.Colors.push_back(
                lumbrix::CanvasRenderer::TexturedVertexColor(v.Color, ColorMode::Sprite, false, 1.0f));
        }
        EXPECT_EQ(lumbrix::CanvasRenderer::DrawsOpaque(quad, 4, buffers, c.Texture, c.Sampler, c.Opacity),
                  c.Opaque)
            << c.Name;
    }
}

TEST_F(CanvasRendererTest, TriangleListEdgeCases) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two triangles side by side (left half, right half) and a spare vertex.
    std::vector<tarvel2d::Vertex> v = {
        tarvel2d::Vertex(tarvel2d::Vector2(0, 0), Color::White()),
        tarvel2d::Vertex(tarvel2d::Vector2(32, 0), Color::White()),
        tarvel2d::Vertex(tarvel2d::Vector2(0, 64), Color::White()),
        tarvel2d::Vertex(tarvel2d::Vector2(32, 64), Color::White()),
        tarvel2d::Vertex(tarvel2d::Vector2(64, 0), Color::White()),
        tarvel2d::Vertex(tarvel2d::Vector2(64, 64), Color::White()),
    };
    // Triangles (0,1,2) and (1,3,2) fill the left half, (1,4,3) and (4,5,3) the right; vertex 1 is
    // shared by the first three and vertex 4 by the last two.
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2, 1, 4, 3, 4, 5, 3};
    // A primitive without texture at opacity 1 draws plain white, so each probe is either white or
    // the cleared black.
    const DrawState primitive{nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearClamp,
                              ColorMode::Primitive, 1};

    // Probes: (8, 40) lies in (0,1,2); (40, 8) in (1,4,3); (60, 60) in (4,5,3).
    struct Case {
        const char* Name;
        int IndexCount;
        std::function<void(std::vector<tarvel2d::Vertex>&)> Spoil;
        bool First, Third, Fourth;
    };
    const Case cases[] = {
        {"two indices draw nothing", 2, nullptr, false, false, false},
        {"a trailing incomplete triple is ignored", 7, nullptr, true, false, false},
        {"all four triangles", 12, nullptr, true, true, true},
        {"a vertex at infinity drops its triangle only", 12, [&](auto& vs) { vs[5].Position.X = inf; }, true,
         true, false},
        {"a NaN vertex drops both of its triangles", 12, [&](auto& vs) { vs[4].Position.Y = nan; }, true,
         false, false},
        {"nothing finite draws nothing", 6, [&](auto& vs) { vs[1].Position.X = inf; }, false, false, false},
    };
    const Rgba white{255, 255, 255, 255};
    for (const Case& c : cases) {
        // Clearing per case keeps earlier cases' triangles from lighting the probes.
        canvas.Clear(0xFF000000u);
        auto vertices = v;
        if (c.Spoil) {
            c.Spoil(vertices);
        }
        // Seven indices make two whole triangles and one spare index, which is dropped. An
        // infinite x on vertex 5 removes (4,5,3) alone, and a NaN y on vertex 4 removes both
        // triangles that use it. An infinite vertex 1 with six indices removes the whole draw.
        renderer.DrawTriangles(vertices, 6, indices, c.IndexCount, screen, primitive);
        EXPECT_EQ(At(8, 40) == white, c.First) << c.Name;
        EXPECT_EQ(At(40, 8) == white, c.Third) << c.Name;
        EXPECT_EQ(At(60, 60) == white, c.Fourth) << c.Name;
    }
}

TEST_F(CanvasRendererTest, OpacityIsClampedAndCarriedTwiceInColour) {
    struct Case {
        float Opacity;
        Rgba Expected; // white at alpha 255 over black: colour k = opacity², alpha = opacity
    };
    // 1.5 draws as 1 and −0.2 as 0. At 0.5 the vertex colour is already 128, and blending it at
    // alpha 0.5 over black halves it again to 64.
    const Case cases[] = {{1.5f, {255, 255, 255, 255}},
                          {1.0f, {255, 255, 255, 255}},
                          {0.5f, {64, 64, 64, 255}},
                          {-0.2f, {0, 0, 0, 255}}};
    for (const Case& c : cases) {
        canvas.Clear(0xFF000000u);
        DrawQuad(QuadVertices(0, 0, W, H, Color::White()),
                 {nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearClamp, ColorMode::Primitive,
                  c.Opacity});
        EXPECT_TRUE(Near(At(10, 10), c.Expected, 1)) << c.Opacity << " " << At(10, 10);
    }
    // Over transparent the alpha shows once: 0.5.
    canvas.Clear(0x00000000u);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()),
             {nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearClamp, ColorMode::Primitive, 0.5f});
    // The colour still carries both halvings (64), while alpha 0.5 stores 128.
    EXPECT_TRUE(Near(At(10, 10), {64, 64, 64, 128}, 1)) << At(10, 10);
}

// Each case starts from opaque black, so a channel reads as the share of source that shows. Red
// 255 at texel alpha 128 leaves 128, and a vertex alpha of 128 on top gives 255 × 0.5 × 0.5 ≈ 64.
TEST_F(CanvasRendererTest, TexturedDrawsAreStraightAlphaSourceOver) {
    // A half-transparent red texel over opaque black.
    auto halfRed = SolidTexture(255, 0, 0, 128);
    auto white = SolidTexture(255, 255, 255, 255);
    struct Case {
        const char* Name;
        tarvel2d::ITexture* Texture;
        Color Vertex;
        BlendMode Blend;
        ColorMode Mode;
        float Opacity;
        Rgba Expected;
    };
    const Case cases[] = {
        // texel × colour = red at alpha 0.5: half of it shows.
        {"sprite, straight",
         halfRed.get(),
         Color::White(),
         BlendMode::NonPremultiplied,
         ColorMode::Sprite,
         1,
         {128, 0, 0, 255}},
        {"sprite, straight, half colour",
         halfRed.get(),
         Color(255, 255, 255, 128),
         BlendMode::NonPremultiplied,
         ColorMode::Sprite,
         1,
         {64, 0, 0, 255}},
        {"sprite, premultiplied",
         halfRed.get(),
         Color::White(),
         BlendMode::AlphaBlend,
         ColorMode::Sprite,
         1,
         {128, 0, 0, 255}},
        // A sprite fading to half opacity darkens over black instead of glowing.
        {"sprite, premultiplied, half opacity",
         white.get(),
         Color(255, 255, 255, 128),
         BlendMode::AlphaBlend,
         ColorMode::Sprite,
         1,
         {128, 128, 128, 255}},
        // A white texture leaves a primitive as it would be without one.
        {"textured primitive",
         white.get(),
         Color::White(),
         BlendMode::NonPremultiplied,
         ColorMode::Primitive,
         0.5f,
         {64, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        canvas.Clear(0xFF000000u);
        DrawQuad(QuadVertices(0, 0, W, H, c.Vertex),
                 {c.Texture, c.Blend, SamplerMode::LinearClamp, c.Mode, c.Opacity});
        EXPECT_TRUE(Near(At(10, 10), c.Expected, 2)) << c.Name << " " << At(10, 10);
    }
}

TEST_F(CanvasRendererTest, TexturedQuadShowsItsImageUpright) {
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = Texture(2, 2, pixels);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()), {texture.get()});
    // Red at the top-left shows that the first row of bytes is drawn at the top, not flipped.
    EXPECT_TRUE(Near(At(4, 4), {255, 0, 0, 255}, 2)) << At(4, 4);
    EXPECT_TRUE(Near(At(60, 4), {0, 255, 0, 255}, 2)) << At(60, 4);
    EXPECT_TRUE(Near(At(4, 60), {0, 0, 255, 255}, 2)) << At(4, 60);
    EXPECT_TRUE(Near(At(60, 60), {255, 255, 255, 255}, 2)) << At(60, 60);
}

TEST_F(CanvasRendererTest, AdditiveBlendingAddsTheSource) {
    auto grey = SolidTexture(64, 64, 64, 255);
    const DrawState additive{grey.get(), BlendMode::Additive};
    // Clear takes ARGB, so 0xFF200000 starts red at 32; two additions of grey 64 give 32 + 128 in
    // red and 128 in green and blue.
    canvas.Clear(0xFF200000u);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()), additive);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()), additive);
    EXPECT_TRUE(Near(At(10, 10), {32 + 128, 128, 128, 255}, 2)) << At(10, 10);
    // A half-transparent vertex adds half.
    canvas.Clear(0xFF000000u);
    DrawQuad(QuadVertices(0, 0, W, H, Color(255, 255, 255, 128)), additive);
    // A vertex alpha of 128 adds 64 × 0.5 = 32 to each channel.
    EXPECT_TRUE(Near(At(10, 10), {32, 32, 32, 255}, 2)) << At(10, 10);
}

TEST_F(CanvasRendererTest, WrapSamplingRepeatsAndClampHoldsTheEdge) {
    // Left column red, right column blue, drawn with coordinates 0..2.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = Texture(2, 2, pixels);
    for (SamplerMode mode : {SamplerMode::LinearWrap, SamplerMode::LinearClamp}) {
        canvas.Clear(0xFF000000u);
        DrawQuad(QuadVertices(0, 0, W, H, Color::White(), 2.0f),
                 {texture.get(), BlendMode::AlphaBlend, mode});
        const bool wrap = mode == SamplerMode::LinearWrap;
        // Texel centres of the repeats sit at x = 8, 24, 40, 56.
        EXPECT_TRUE(Near(At(8, 8), {255, 0, 0, 255}, 12)) << At(8, 8);
        EXPECT_TRUE(Near(At(24, 8), {0, 0, 255, 255}, 12)) << At(24, 8);
        // Past u = 1 clamp keeps sampling the right column, so x = 40 stays blue, while wrap
        // starts the image again at red.
        EXPECT_TRUE(Near(At(40, 8), wrap ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}, 12))
            << wrap << At(40, 8);
        EXPECT_TRUE(Near(At(56, 40), {0, 0, 255, 255}, 12)) << At(56, 40);
    }
}

TEST_F(CanvasRendererTest, AFrameOfOneColourStretchedOverTheTargetIsEvenToItsEdges) {
    // An atlas with transparent texels around a white frame of one texel (the small atlas) and
    // of two by two (the double-resolution one), stretched over the whole target as a shade is.
    struct Case {
        tarvel2d::Rectangle Frame;
    };
    for (const Case c : {Case{{2, 2, 1, 1}}, Case{{4, 4, 2, 2}}}) {
        // Eight by eight texels, all transparent until the frame's texels are set to white at full
        // alpha.
        std::vector<uint8_t> pixels(8 * 8 * 4, 0);
        for (int y = c.Frame.Y; y < c.Frame.Y + c.Frame.Height; ++y)
            for (int x = c.Frame.X; x < c.Frame.X + c.Frame.Width; ++x)
                for (int k = 0; k < 4; ++k)
                    pixels[(static_cast<size_t>(y) * 8 + x) * 4 + k] = 255;
        auto texture = Texture(8, 8, pixels);
        tarvel2d::Quad quad;
        quad.SetPositions({0.0f, 0.0f}, {static_cast<float>(W), static_cast<float>(H)});
        // The quad's colour is black at alpha 150 over a white frame texel, so what lands is black
        // at that alpha.
        quad.RefreshColor(Color(0, 0, 0, 150));
        quad.RefreshTextureCentre(c.Frame, {8.0f, 8.0f});
        canvas.Clear(0xFFFFFFFFu);
        DrawQuad({quad.TopLeft, quad.TopRight, quad.BottomLeft, quad.BottomRight},
                 {texture.get(), BlendMode::AlphaBlend, SamplerMode::LinearClamp});
        const Rgba centre = At(W / 2, H / 2);
        // Black at alpha 150 over white leaves 255 − 150 = 105 in each channel.
        EXPECT_TRUE(Near(centre, {105, 105, 105, 255}, 3)) << centre;
        // Corners and edges must match the centre within 1; any transparent texel sampled at the
        // borders would let more white through there.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{W - 1, H / 2}, std::pair{W / 2, H - 1},
                                   std::pair{W - 1, H - 1}})
            EXPECT_TRUE(Near(At(x, y), centre, 1)) << c.Frame.Width << " at " << x << "," << y << ": " << At(x, y);
    }
}

TEST_F(CanvasRendererTest, AShrunkQuadDrawsTheSamePicture) {
    auto texture = Texture(32, 32, PatchPixels(true));
    // The same quad as four vertices (shrunk) and as five with one unused (drawn whole).
    auto picture = [&](std::vector<tarvel2d::Vertex> quad, BlendMode blend, bool whole) {
        canvas.Clear(0xFF405060u);
        if (whole) {
            // The copy of vertex 0 is never indexed; with five vertices the quad is drawn whole,
            // giving the reference picture.
            quad.push_back(quad[0]);
        }
        renderer.DrawTriangles(quad, static_cast<int>(quad.size()), QuadIndices, 6, screen, {texture.get(), blend});
        canvas.Finish();
        return canvas.ReadPixels();
    };
    using tarvel2d::Vector2;
    // One tint on all four corners; a corner differing from the others would keep the quad from
    // being shrunk.
    const Color tint(255, 200, 160, 220);
    const std::vector<tarvel2d::Vertex> slanted = {
        tarvel2d::Vertex(Vector2(3.3f, 1.7f), tint, Vector2(0, 0)),
        tarvel2d::Vertex(Vector2(60.1f, 9.2f), tint, Vector2(1, 0)),
        tarvel2d::Vertex(Vector2(-4.0f, 57.6f), tint, Vector2(0, 1)),
        tarvel2d::Vertex(Vector2(52.8f, 65.1f), tint, Vector2(1, 1))};
    // An axis-aligned quad reaching past the target and a slanted parallelogram, each under all
    // three blends.
    for (const auto& quad : {QuadVertices(-10.5f, 3.25f, 71.0f, 60.0f, Color::White()), slanted}) {
        for (BlendMode blend : {BlendMode::AlphaBlend, BlendMode::Additive, BlendMode::NonPremultiplied}) {
            const std::vector<uint8_t> shrunk = picture(quad, blend, false);
            const std::vector<uint8_t> whole = picture(quad, blend, true);
            int most = 0;
            for (size_t i = 0; i < whole.size(); ++i) {
                most = std::max(most, std::abs(static_cast<int>(shrunk[i]) - static_cast<int>(whole[i])));
            }
            // The shrunk and whole pictures may differ by at most 1 in any byte.
            EXPECT_LE(most, 1) << static_cast<int>(blend);
            // Comparing with an empty quad makes sure the picture is not just the cleared
            // background.
            EXPECT_NE(whole, picture(QuadVertices(0, 0, 0, 0, Color::White()), blend, true)) << "drawn at all";
        }
    }
}

TEST_F(CanvasRendererTest, EachTextureShaderIsMadeOnce) {
    auto texture = SolidTexture(255, 255, 255, 255);
    auto* canvasTexture = dynamic_cast<lumbrix::CanvasTexture*>(texture.get());
    ASSERT_NE(canvasTexture, nullptr);
    std::vector<const lumbrix::canvas::Shader*> first;
    for (int round = 0; round < 2; ++round) {
        for (SamplerMode mode : {SamplerMode::LinearClamp, SamplerMode::LinearWrap}) {
            for (BlendMode blend : {BlendMode::AlphaBlend, BlendMode::NonPremultiplied}) {
                DrawQuad(QuadVertices(0, 0, 8, 8, Color::White()), {texture.get(), blend, mode});
                // Each texture keeps a shader per sampler and per whether the blend is other than
                // AlphaBlend; the second round must get back the very pointers of the first.
                const auto* shader = canvasTexture->Shader(mode, blend != BlendMode::AlphaBlend).get();
                if (round == 0) {
                    first.push_back(shader);
                } else {
                    // Round 0 pushed clamp/AlphaBlend, clamp/NonPremultiplied, wrap/AlphaBlend,
                    // wrap/NonPremultiplied, so wrap adds 2 and a non-AlphaBlend blend adds 1.
                    EXPECT_EQ(shader, first[(mode == SamplerMode::LinearWrap ? 2 : 0) +
                                            (blend != BlendMode::AlphaBlend ? 1 : 0)]);
                }
            }
        }
    }
    std::sort(first.begin(), first.end());
    // After sorting, unique returns the end unchanged only when no two of the four pointers are
    // equal.
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end()) << "four distinct shaders";
    texture->Dispose();
    // Disposing the texture makes its shader lookup throw.
    EXPECT_THROW(canvasTexture->Shader(SamplerMode::LinearClamp, false), tarvel2d::ObjectDisposedException);
}

TEST_F(CanvasRendererTest, ArraysAreCachedForAtMost64Counts) {
    const DrawState primitive{nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearClamp,
                              ColorMode::Primitive, 1};
    // Counts 4, 5, ... 68: a quad plus spare vertices.
    for (int spare = 0; spare <= 64; ++spare) {
        auto vertices = QuadVertices(0, 0, 8, 8, Color::White());
        // Spare vertices sit at (1000, 1000), off the target, and no index reaches them, so every
        // draw shows the same quad.
        vertices.resize(4 + spare, tarvel2d::Vertex(tarvel2d::Vector2(1000, 1000), Color::White()));
        std::vector<uint16_t> indices(QuadIndices, QuadIndices + 6);
        // Odd spares add three zero indices, a triangle with no area, so the only index counts are
        // 6 and 9.
        indices.resize(6 + 3 * (spare % 2), 0); // a degenerate extra triangle sometimes
        canvas.Clear(0xFF000000u);
        renderer.DrawTriangles(vertices, static_cast<int>(vertices.size()), indices,
                               static_cast<int>(indices.size()), screen, primitive);
        EXPECT_EQ(At(4, 4), (Rgba{255, 255, 255, 255})) << "count " << vertices.size();
    }
    // 65 vertex counts (4 to 68) went through but the cache keeps 64, while both index counts fit.
    EXPECT_EQ(renderer.CachedVertexCounts(), 64u);
    EXPECT_EQ(renderer.CachedIndexCounts(), 2u);
    // A count seen before reuses its arrays; a 65th count gets fresh ones each time.
    EXPECT_EQ(renderer.VertexBuffersFor(4), renderer.VertexBuffersFor(4));
    EXPECT_NE(renderer.VertexBuffersFor(68), renderer.VertexBuffersFor(68));
    EXPECT_EQ(renderer.CachedVertexCounts(), 64u);
}

// Masks nest: while several are open, a draw shows only where every open mask's quad is opaque.
// Each EndAlphaMask lifts the most recently begun mask.
TEST_F(CanvasRendererTest, NestedAlphaMasksShowOnlyTheirOpaqueParts) {
    // Mask textures: the outer one opaque in its left half, the inner one opaque in its top half.
    auto leftHalf = Texture(2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
    auto topHalf = Texture(1, 2, {255, 255, 255, 255, 255, 255, 255, 0});
    auto green = SolidTexture(0, 255, 0, 255);
    // leftHalf is 2 by 1 with its right texel at alpha 0, so stretched over x 8..56 it is opaque
    // left of 32.
    const auto outer = QuadVertices(8, 8, 56, 56, Color::White());  // opaque where x < 32
    const auto inner = QuadVertices(16, 0, 64, 48, Color::White()); // opaque where y < 24
    renderer.BeginAlphaMask(outer, leftHalf.get(), screen);
    renderer.BeginAlphaMask(inner, topHalf.get(), screen);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()), {green.get()});
    renderer.EndAlphaMask();
    // This draw sees only the outer mask, so it also fills the outer mask's opaque part outside
    // the inner quad, as at (12, 30) and (20, 52).
    DrawQuad(QuadVertices(0, 0, W, H, Color(255, 255, 255, 255)), {green.get()}); // only the outer mask now
    renderer.EndAlphaMask();
    EXPECT_EQ(renderer.OpenMasks(), 0u);

    struct Probe {
        int X, Y;
        bool Green;
        const char* Why;
    };
    const Probe probes[] = {
        {4, 4, false, "outside both quads"},
        {12, 30, true, "inside the outer mask's opaque half, drawn after the inner mask ended"},
        {44, 30, false, "the outer mask's transparent half"},
        {60, 20, false, "outside the outer quad"},
        {20, 12, true, "both masks opaque"},
        {20, 52, true, "below the inner quad, the second draw shows"},
        {4, 60, false, "outside everything again"},
    };
    for (const Probe& p : probes) {
        const Rgba seen = At(p.X, p.Y);
        // Pixels that are not green must be the cleared black, so nothing else came through the
        // masks.
        EXPECT_EQ(Near(seen, {0, 255, 0, 255}, 24), p.Green) << p.Why << " " << seen;
        if (!p.Green) {
            EXPECT_TRUE(Near(seen, {0, 0, 0, 255}, 24)) << p.Why << " " << seen;
        }
    }
    // After the masks the whole target draws again.
    DrawQuad(QuadVertices(0, 0, 8, 8, Color::White()), {green.get()});
    // After both masks end, (4, 4), outside every mask quad, takes the draw.
    EXPECT_EQ(At(4, 4), (Rgba{0, 255, 0, 255}));
}

TEST_F(CanvasRendererTest, InnerMaskAloneCutsItsDraws) {
    auto opaque = SolidTexture(255, 255, 255, 255);
    auto green = SolidTexture(0, 255, 0, 255);
    renderer.BeginAlphaMask(QuadVertices(8, 8, 56, 56, Color::White()), opaque.get(), screen);
    renderer.BeginAlphaMask(QuadVertices(32, 32, 64, 64, Color::White()), opaque.get(), screen);
    DrawQuad(QuadVertices(0, 0, W, H, Color::White()), {green.get()});
    renderer.EndAlphaMask();
    renderer.EndAlphaMask();
    // The inner quad reaches past the outer one, yet (60, 60), inside only the inner, stays black:
    // the open masks cut together, not the innermost alone.
    EXPECT_EQ(At(40, 40), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(20, 20), (Rgba{0, 0, 0, 255})); // outer only
    EXPECT_EQ(At(60, 60), (Rgba{0, 0, 0, 255})); // inner only
}

TEST_F(CanvasRendererTest, TextIsDrawnWhereItsMetricsSay) {
    auto face = LoadFace(renderer);
    const float size = 24.0f;
    const auto metrics = face->GetMetrics(size);
    // Ascent is negative and descent positive: both are y offsets from the baseline with y growing
    // downward, so with the baseline at 40 the line spans 40 + Ascent to 40 + Descent.
    EXPECT_LT(metrics.Ascent, 0.0f);
    EXPECT_GT(metrics.Descent, 0.0f);
    EXPECT_NEAR(metrics.Ascent, -0.928f * size, 0.05f * size); // the font's own ascender
    EXPECT_EQ(face->MeasureText("", size), 0.0f);
    const float width = face->MeasureText("Hg", size);
    // Measured width grows in proportion to both the text length and the size.
    EXPECT_NEAR(face->MeasureText("HgHg", size), 2 * width, 1e-3f);
    EXPECT_NEAR(face->MeasureText("Hg", 2 * size), 2 * width, 1e-3f);

    // Baseline at y = 40, starting at x = 6, drawn through the screen matrix.
    const tarvel2d::Matrix4x4 transform = tarvel2d::Matrix4x4::CreateTranslation(6, 40) * screen;
    renderer.DrawText(*face, "", size, transform, Color::White()); // nothing
    EXPECT_EQ(At(10, 30), (Rgba{0, 0, 0, 255}));
    renderer.DrawText(*face, "Hg", size, transform, Color(255, 255, 0, 255));
    canvas.Finish();
    const auto pixels = canvas.ReadPixels();
    int minX = W, maxX = -1, minY = H, maxY = -1;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
            // Red above 100 picks out yellow text pixels on the black clear; their blue must stay
            // 0 to show the text took its own colour.
            if (p[0] > 100) {
                EXPECT_EQ(p[2], 0) << "text colour";
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 6);
    // The ink may not pass the pen start or the measured width, nor the ascent and descent about
    // the baseline.
    EXPECT_LE(maxX, 6 + width);
    EXPECT_GE(minY, 40 + metrics.Ascent);
    EXPECT_LE(maxY, 40 + metrics.Descent);
    EXPECT_GT(maxY, 40); // the g's tail hangs below the baseline
}

TEST_F(CanvasRendererTest, DisposedRendererRefusesWork) {
    auto texture = SolidTexture(255, 255, 255, 255);
    renderer.Dispose();
    renderer.Dispose(); // once is enough
    // A disposed renderer refuses a draw even when the texture is still live.
    EXPECT_THROW(DrawQuad(QuadVertices(0, 0, 8, 8, Color::White()), {texture.get()}),
                 tarvel2d::ObjectDisposedException);
}

} // namespace
