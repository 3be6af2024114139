/*
 * Renders a fixed scene offscreen through an OsMesaContext, a GL canvas and the canvas renderer,
 * then compares the read-back pixels with a stored reference PNG. The scene holds a stretched
 * checker background, a translucent gradient band, three balls that rotate and fade, stripes
 * clipped by a diamond mask, and a text label. Each texture is built in memory from a per-pixel
 * function and encoded to PNG before the renderer loads it. A fake application controller with
 * in-memory files supplies the label's font. The scene is updated and drawn twice before reading
 * back, and setting LUMBRIX_UPDATE_REFERENCE overwrites the reference with the produced image
 * before the comparison.
 */
#include "RenderFixture.h"

#include "engine/ApplicationController.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/AlphaMaskedNode.h"
#include "engine/scene/BatchSelector.h"
#include "engine/scene/IDrawer.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/text/Label.h"
#include "tests/support/FakeServices.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace render_test;
using namespace tarvel2d;

namespace {

// One size is shared by the GL context, the canvas, the render target and both root nodes, so the
// read-back holds SceneW * SceneH * 4 bytes and must match the reference's size.
constexpr int SceneW = 160;
constexpr int SceneH = 120;

// A colour band across the scene, drawn as a primitive triangle strip.
class BandNode : public PrimitivesNode {
protected:
    // Nine columns at x = 0, 20, ..., 160 span the full width. Each column adds a vertex 10 above
    // and one 10 below a sine-wave centre line, giving 18 vertices and 16 triangles. Green rises
    // 25 per column, so column 4 has green 140 and column 8 has 240. The bottom edge has alpha
    // 128.
    void DrawPrimitives() override {
        std::vector<Vertex> strip;
        for (int i = 0; i <= 8; ++i) {
            const float x = static_cast<float>(i) * 20.0f;
            const float y = 8.0f * std::sin(static_cast<float>(i) * 0.8f);
            const Color top(255, 40 + i * 25, 0, 255);
            const Color bottom(0, 40 + i * 25, 255, 128);
            strip.emplace_back(Vector2(x, y - 10), top);
            strip.emplace_back(Vector2(x, y + 10), bottom);
        }
        GraphUtil::DrawTriangleStrip(strip);
    }
};

// The game a label reaches for its font: DejaVu Sans as the "default" font set.
class FontGame : public Tarvel2DGame {
protected:
    // The game's own root is only sized like the scene; the scene itself is drawn by a separate
    // root built with the batch selector.
    std::shared_ptr<RootNode> CreateRootNode() override {
        return std::make_shared<RootNode>(SceneW, SceneH, Vector2(1, 1));
    }
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Member order matters: the context is built before the GL functions are looked up through it, and
// those before the canvas that takes them. The selector reaches the renderer through a lambda over
// this fixture.
class FixtureSceneTest : public testing::Test {
protected:
    lumbrix::canvas::OsMesaContext context{SceneW, SceneH};
    lumbrix::canvas::GlFunctions gl =
        lumbrix::canvas::GlFunctions::Load(lumbrix::canvas::OsMesaContext::Lookup);
    lumbrix::canvas::GlCanvas canvas{gl, SceneW, SceneH};
    lumbrix::CanvasRenderer renderer;
    BatchSelector selector{[this]() -> IRenderer& { return renderer; }};

    // Fills w×h RGBA bytes row by row, so pixel (x, y) lands at (y*w + x)*4. It encodes them as
    // PNG with the fixture helper and loads the stream through the renderer's CreateTexture.
    std::shared_ptr<ITexture> MakeTexture(int w, int h,
                                          const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto p = pixel(x, y);
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
        }
        std::istringstream stream(EncodePng(w, h, rgba));
        return renderer.CreateTexture(stream);
    }
};

TEST_F(FixtureSceneTest, MatchesTheReferenceImage) {
    // Squares are 4 pixels on a side, and a square is dark when x/4 + y/4 is even. For example,
    // pixel (5, 2) gives 1 + 0, which is odd, so it takes the lighter colour.
    auto checker = MakeTexture(16, 16, [](int x, int y) -> std::array<uint8_t, 4> {
        const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
        return dark ? std::array<uint8_t, 4>{40, 60, 90, 255} : std::array<uint8_t, 4>{70, 90, 120, 255};
    });
    // Alpha is 255 times how far the pixel lies inside radius 15.5 of the centre (15.5, 15.5),
    // clamped. A pixel 15 away therefore gets alpha 127, so the edge fades within one pixel. Green
    // falls 4 per row, from 200 at y = 0 to 76 at y = 31.
    auto ball = MakeTexture(32, 32, [](int x, int y) -> std::array<uint8_t, 4> {
        const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const auto a = static_cast<uint8_t>(std::clamp((15.5f - d) * 255.0f, 0.0f, 255.0f));
        return {255, static_cast<uint8_t>(200 - y * 4), 60, a};
    });
    auto stripes = MakeTexture(8, 8, [](int x, int) -> std::array<uint8_t, 4> {
        return x < 4 ? std::array<uint8_t, 4>{250, 250, 250, 255} : std::array<uint8_t, 4>{200, 30, 120, 255};
    });
    // Opaque white where the Manhattan distance from (16, 16) is under 15, fully clear elsewhere.
    auto diamond = MakeTexture(32, 32, [](int x, int y) -> std::array<uint8_t, 4> {
        const bool inside = std::abs(x - 16) + std::abs(y - 16) < 15;
        return {255, 255, 255, static_cast<uint8_t>(inside ? 255 : 0)};
    });
    // The font list names DejaVuSans.ttf, at scale 1, under the "default" key that LoadFonts asks
    // for below.
    lumbrix::test::FakeHost host;
    lumbrix::test::ScriptedInput input;
    lumbrix::test::MemoryFiles files;
    files.Files["Content/fonts/fonts.json"] = R"({"default": {"file": "DejaVuSans.ttf", "scale": 1}})";
    // If this system path is missing, ReadFile stores an empty entry under the font's name.
    files.Files["Content/fonts/DejaVuSans.ttf"] = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    NullAudioBackend audio;
    ApplicationController controller(host, input, files, audio, renderer, ContentFormats::Default());
    FontGame game;
    game.Initialize(&controller);
    game.LoadFonts("default");

    // This root draws the scene, and it is given the batch selector, which leads to the fixture's
    // renderer.
    auto root = std::make_shared<RootNode>(SceneW, SceneH, Vector2(1, 1), &selector);

    auto background = std::make_shared<Sprite>(checker);
    background->SetAnchor({0, 0});
    // With its top-left anchor, scaling the 16×16 checker by 10 and 7.5 covers the 160×120 scene
    // exactly.
    background->SetScaleVec({SceneW / 16.0f, SceneH / 16.0f});
    root->AddChild(background);

    auto band = std::make_shared<BandNode>();
    // The band's vertices span y −18..18 around its origin, so at y 92 it covers roughly rows 74
    // to 110.
    band->SetPosition({0, 92});
    band->SetOpacityFloat(0.9f);
    root->AddChild(band);

    // Ball i sits at (24+26i, 30+6i), with scale 0.6+0.25i, rotation 0.4i and opacity 1−0.25i. For
    // example, i = 2 gives (76, 42), scale 1.1, rotation 0.8 and opacity 0.5.
    for (int i = 0; i < 3; ++i) {
        auto sprite = std::make_shared<Sprite>(ball);
        sprite->SetAnchor({0.5f, 0.5f});
        sprite->SetPosition({24.0f + 26.0f * static_cast<float>(i), 30.0f + 6.0f * static_cast<float>(i)});
        sprite->SetScale(0.6f + 0.25f * static_cast<float>(i));
        sprite->SetRotation(0.4f * static_cast<float>(i));
        sprite->SetOpacityFloat(1.0f - 0.25f * static_cast<float>(i));
        root->AddChild(sprite);
    }

    auto masked = std::make_shared<AlphaMaskedNode>();
    auto mask = std::make_shared<Sprite>(diamond);
    mask->SetAnchor({0.5f, 0.5f});
    mask->SetPosition({125, 40});
    mask->SetScale(1.4f);
    // The mask and the content share the centre (125, 40). The diamond, scaled 1.4, reaches 21
    // pixels from it. The 8-pixel stripes, scaled 8 into a rotated 64-pixel square, reach past it
    // on every side.
    masked->AddChild(mask, -1);
    auto content = std::make_shared<Sprite>(stripes);
    content->SetAnchor({0.5f, 0.5f});
    content->SetPosition({125, 40});
    content->SetScale(8.0f);
    content->SetRotation(0.5f);
    masked->AddChild(content);
    masked->SetMaskSprite(mask);
    root->AddChild(masked);

    auto text = std::make_shared<Label>(15.0f);
    text->SetTextString("Lumbrix 2D");
    text->SetPosition({8, 48});
    root->AddChild(text);

    // Two frames, as the game loop runs them (update, then draw): the label lays out its text in an
    // update, and the mask takes its sprite's quad as last placed.
    renderer.SetTarget(&canvas, SceneW, SceneH);
    for (int frame = 0; frame < 2; ++frame) {
        // The images and the font's glyphs are decoded on workers: the picture waits for them.
        renderer.FinishImages();
        root->UpdateNode(0.0f);
        // Clearing to opaque black before each draw means only the second frame's pixels remain.
        canvas.Clear(0xFF000000u);
        root->DrawAll();
    }
    // Every alpha mask begun during the draws must have been ended by now.
    EXPECT_EQ(renderer.OpenMasks(), 0u);
    canvas.Finish();
    const auto pixels = canvas.ReadPixels();

    // The produced image is always written to the build directory, so a failing run can be
    // compared by eye with the reference.
    const std::string produced = std::string(LUMBRIX_BUILD_DIR) + "/render-fixture-scene.png";
    WritePng(produced, SceneW, SceneH, pixels);
    const std::string reference = std::string(LUMBRIX_FIXTURES_DIR) + "/render/fixture-scene.png";
    // With the variable set, the reference becomes this run's output first, so the comparison that
    // follows checks little beyond the size.
    if (std::getenv("LUMBRIX_UPDATE_REFERENCE") != nullptr) {
        std::filesystem::copy_file(produced, reference, std::filesystem::copy_options::overwrite_existing);
    }
    int w = 0, h = 0;
    // ReadPng reports the reference's size; checking it first stops the byte loop from indexing
    // past a smaller reference.
    const auto expected = ReadPng(reference, w, h);
    ASSERT_EQ(w, SceneW);
    ASSERT_EQ(h, SceneH);
    // Small differences (rounding, filtering) are fine; a misplaced or missing element is not.
    int off = 0;
    // A pixel counts as off once any of its four channels differs by more than 12. The break keeps
    // one pixel from being counted up to four times.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(pixels[i + c] - expected[i + c]) > 12) {
                ++off;
                break;
            }
        }
    }
    // The allowance is 0.5% of the pixels: 160 × 120 / 200 = 96.
    EXPECT_LE(off, SceneW * SceneH / 200) << "pixels off; compare " << produced << " with " << reference;
}

} // namespace
