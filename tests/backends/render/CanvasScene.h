#pragma once

// One scene of what the game's renderer asks of a canvas, drawn alike on every canvas the tests
// compare (GL, CPU, Vulkan).

#include "backends/canvas/Canvas.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/RuntimeEffect.h"
#include "backends/canvas/Shader.h"
#include "backends/canvas/Typeface.h"
#include "backends/canvas/Vertices.h"
#include "backends/render/CanvasRenderer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace canvas_scene {

using lumbrix::canvas::Affine;
using lumbrix::canvas::BlendMode;
using lumbrix::canvas::Font;
using lumbrix::canvas::Image;
using lumbrix::canvas::Paint;
using lumbrix::canvas::Point;
using lumbrix::canvas::Rect;
using lumbrix::canvas::Shader;
using lumbrix::canvas::TileMode;
using lumbrix::canvas::Typeface;
using lumbrix::canvas::Vertices;

constexpr int W = 128;
constexpr int H = 96;

inline std::shared_ptr<const Image> Checks(int w, int h) {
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

inline std::shared_ptr<const Typeface> Sans() {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Typeface::MakeFromData(bytes);
}

inline std::unique_ptr<Vertices> Quad(Rect r, uint32_t color) {
    const std::vector<Point> positions{{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    const std::vector<Point> uv{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::vector<uint16_t> indices{0, 1, 2, 1, 3, 2};
    return Vertices::MakeCopy(positions, uv, std::vector<uint32_t>(4, color), indices);
}

// What the game's renderer asks of a canvas in a frame, in its order: a backdrop, a letterbox clip,
// a turned and tinted picture, an additive glow, a masked layer (clip path, layer, DstIn mask),
// text, and a primitive through the renderer's effect.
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

    Paint primitive;
    primitive.Blend = BlendMode::Plus;
    primitive.Shader = lumbrix::CanvasRenderer::MakePrimitiveEffect()->MakeShader({0.7f});
    const std::vector<Point> positions{{10, 60}, {50, 55}, {30, 85}};
    const std::vector<Point> coverage{{1, 0}, {0.5f, 0}, {0.2f, 0}};
    const std::vector<uint32_t> colours{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const std::vector<uint16_t> one{0, 1, 2};
    canvas.DrawVertices(*Vertices::MakeCopy(positions, coverage, colours, one), primitive);
    canvas.Restore();
}

} // namespace canvas_scene
