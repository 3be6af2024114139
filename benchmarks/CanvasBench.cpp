// 10,000 textured quads per frame on the canvas (offscreen software GL), and the same quads through
// SDL's own software renderer, for comparison (goal: the canvas at least as fast).
#include "platform/canvas/Canvas.h"
#include "platform/canvas/OsMesaContext.h"
#include "platform/render/CanvasRenderer.h"

#include "engine/scene/MatrixCache.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int FrameW = 800;
constexpr int FrameH = 600;
constexpr int QuadCount = 10000;
constexpr int QuadSide = 16;
constexpr int TextureSide = 32;

struct QuadPlace {
    float X, Y;
};

std::vector<QuadPlace> Places() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, FrameW - QuadSide), y(0.0f, FrameH - QuadSide);
    std::vector<QuadPlace> places(QuadCount);
    for (auto& p : places) {
        p = {x(random), y(random)};
    }
    return places;
}

// A round, soft-edged sprite image, straight RGBA.
std::vector<uint8_t> SpritePixels(bool premultiplied) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < TextureSide; ++y) {
        for (int x = 0; x < TextureSide; ++x) {
            const int dx = x - TextureSide / 2, dy = y - TextureSide / 2;
            const int a = dx * dx + dy * dy < (TextureSide / 2) * (TextureSide / 2) ? 255 : 64;
            const int r = 255, g = 8 * x % 256, b = 8 * y % 256;
            const auto scale = [&](int c) { return static_cast<uint8_t>(premultiplied ? c * a / 255 : c); };
            pixels.insert(pixels.end(), {scale(r), scale(g), scale(b), static_cast<uint8_t>(a)});
        }
    }
    return pixels;
}

void BM_CanvasTexturedQuads(benchmark::State& state) {
    lumbrix::canvas::OsMesaContext context(FrameW, FrameH);
    const auto gl = lumbrix::canvas::GlFunctions::Load(lumbrix::canvas::OsMesaContext::Lookup);
    lumbrix::canvas::Canvas canvas(gl, FrameW, FrameH);
    lumbrix::CanvasRenderer renderer;
    renderer.SetTarget(&canvas, FrameW, FrameH);
    lumbrix::CanvasTexture texture(
        std::make_shared<lumbrix::canvas::Image>(TextureSide, TextureSide, SpritePixels(true)));

    std::vector<tarvel2d::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (const QuadPlace& p : Places()) {
        const auto n = static_cast<uint16_t>(vertices.size());
        const tarvel2d::Color white = tarvel2d::Color::White();
        vertices.emplace_back(tarvel2d::Vector2(p.X, p.Y), white, tarvel2d::Vector2(0, 0));
        vertices.emplace_back(tarvel2d::Vector2(p.X + QuadSide, p.Y), white, tarvel2d::Vector2(1, 0));
        vertices.emplace_back(tarvel2d::Vector2(p.X, p.Y + QuadSide), white, tarvel2d::Vector2(0, 1));
        vertices.emplace_back(tarvel2d::Vector2(p.X + QuadSide, p.Y + QuadSide), white,
                              tarvel2d::Vector2(1, 1));
        indices.insert(indices.end(), {n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2),
                                       static_cast<uint16_t>(n + 3), static_cast<uint16_t>(n + 2),
                                       static_cast<uint16_t>(n + 1)});
    }
    const tarvel2d::Matrix4x4 screen = tarvel2d::MatrixCache::CreateScreenMatrix({FrameW, FrameH});
    const tarvel2d::DrawState drawState{&texture};
    for (auto _ : state) {
        canvas.Clear(0xFF000000u);
        renderer.DrawTriangles(vertices, static_cast<int>(vertices.size()), indices,
                               static_cast<int>(indices.size()), screen, drawState);
        canvas.Finish();
    }
    state.counters["quads"] = QuadCount;
}
BENCHMARK(BM_CanvasTexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlSoftwareRenderGeometry(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, FrameW, FrameH, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_FreeSurface(target);
        return;
    }
    std::vector<uint8_t> pixels = SpritePixels(false);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), TextureSide, TextureSide, 32,
                                                            TextureSide * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const QuadPlace& p : Places()) {
        const int n = static_cast<int>(vertices.size());
        const SDL_Color white{255, 255, 255, 255};
        vertices.push_back({{p.X, p.Y}, white, {0, 0}});
        vertices.push_back({{p.X + QuadSide, p.Y}, white, {1, 0}});
        vertices.push_back({{p.X, p.Y + QuadSide}, white, {0, 1}});
        vertices.push_back({{p.X + QuadSide, p.Y + QuadSide}, white, {1, 1}});
        indices.insert(indices.end(), {n, n + 1, n + 2, n + 3, n + 2, n + 1});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderFlush(renderer);
    }
    state.counters["quads"] = QuadCount;
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SdlSoftwareRenderGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
