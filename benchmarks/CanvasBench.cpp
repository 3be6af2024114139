// 10,000 textured 32 x 32 quads per frame at 1280 x 720: the canvas on the offscreen software GL
// (OSMesa, llvmpipe) against SDL's own software renderer, on the same geometry.
//
// Arguments: order (0: triangles 0-1-2 and 3-2-1 of each quad, 1: 0-1-3 and 0-3-2), scene (0:
// axis-aligned, untinted quads; 1: a mix of rotated, scaled and tinted, half-transparent ones)
// and, for the canvas, the sampling (0: bilinear, as the game draws; 1: nearest texel, as SDL's
// software renderer samples). SDL's renderer draws an axis-aligned quad as a rectangle blit only
// when it recognises the triangle order; otherwise both rasterise triangles.
//
// The GL rasteriser spreads a frame over worker threads; its count is read once per process from
// LP_NUM_THREADS, so run the program again with LP_NUM_THREADS=2 for the held-down figures.
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "backends/canvas/Vertices.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int FrameW = 1280;
constexpr int FrameH = 720;
constexpr int QuadCount = 10000;
constexpr int QuadSide = 32;
constexpr int TextureSide = 32;

struct Corner {
    float X, Y, U, V;
};

struct Quad {
    Corner Corners[4]; // top-left, top-right, bottom-left, bottom-right
    uint8_t R, G, B, A;
};

// The same quads for both renderers, from a fixed seed.
std::vector<Quad> Quads(bool mixed) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, FrameW - QuadSide), y(0.0f, FrameH - QuadSide);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), scale(0.5f, 1.5f);
    std::uniform_int_distribution<int> channel(64, 255);
    std::vector<Quad> quads(QuadCount);
    for (Quad& q : quads) {
        const float cx = x(random) + QuadSide / 2.0f, cy = y(random) + QuadSide / 2.0f;
        const float a = mixed ? angle(random) : 0.0f;
        const float half = QuadSide / 2.0f * (mixed ? scale(random) : 1.0f);
        const float c = std::cos(a) * half, s = std::sin(a) * half;
        const float dx[4] = {-1, 1, -1, 1}, dy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            q.Corners[k] = {cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, (dx[k] + 1) / 2,
                            (dy[k] + 1) / 2};
        }
        if (mixed) {
            q.R = static_cast<uint8_t>(channel(random));
            q.G = static_cast<uint8_t>(channel(random));
            q.B = static_cast<uint8_t>(channel(random));
            q.A = static_cast<uint8_t>(channel(random));
        } else {
            q.R = q.G = q.B = q.A = 255;
        }
    }
    return quads;
}

std::vector<int> Indices(int order) {
    static const int orders[2][6] = {{0, 1, 2, 3, 2, 1}, {0, 1, 3, 0, 3, 2}};
    std::vector<int> indices;
    indices.reserve(QuadCount * 6);
    for (int n = 0; n < QuadCount; ++n) {
        for (int k : orders[order]) {
            indices.push_back(n * 4 + k);
        }
    }
    return indices;
}

// A round, soft-edged sprite image, RGBA, straight or premultiplied.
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

void BM_CanvasQuads(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const bool mixed = state.range(1) != 0;
    const auto filter =
        state.range(2) != 0 ? lumbrix::canvas::FilterMode::Nearest : lumbrix::canvas::FilterMode::Linear;
    using namespace lumbrix::canvas;
    OsMesaContext context(FrameW, FrameH);
    const auto gl = GlFunctions::Load(OsMesaContext::Lookup);
    GlCanvas canvas(gl, FrameW, FrameH);
    auto image = std::make_shared<Image>(TextureSide, TextureSide, SpritePixels(true));
    Paint paint;
    paint.Shader = Shader::MakeImage(image, TileMode::Clamp, TileMode::Clamp,
                                     Affine::Scale(1.0f / TextureSide, 1.0f / TextureSide), filter);

    std::vector<Point> positions, uvs;
    std::vector<uint32_t> colors;
    for (const Quad& q : Quads(mixed)) {
        // Premultiplied, as the engine's sprite batch hands them over.
        const auto pm = [&q](uint8_t c) { return static_cast<uint32_t>(c * q.A / 255); };
        const uint32_t argb = static_cast<uint32_t>(q.A) << 24 | pm(q.R) << 16 | pm(q.G) << 8 | pm(q.B);
        for (const Corner& c : q.Corners) {
            positions.push_back({c.X, c.Y});
            uvs.push_back({c.U, c.V});
            colors.push_back(argb);
        }
    }
    std::vector<uint16_t> indices;
    // Quads of up to 16,384 vertices per draw: 16-bit indices.
    const std::vector<int> all = Indices(order);
    std::vector<std::unique_ptr<Vertices>> meshes;
    constexpr int QuadsPerMesh = 4096;
    for (int first = 0; first < QuadCount; first += QuadsPerMesh) {
        const int count = std::min(QuadsPerMesh, QuadCount - first);
        indices.clear();
        for (int i = first * 6; i < (first + count) * 6; ++i) {
            indices.push_back(static_cast<uint16_t>(all[i] - first * 4));
        }
        const auto slice = [&](const auto& v) { return std::span(v).subspan(first * 4, count * 4); };
        meshes.push_back(Vertices::MakeCopy(slice(positions), slice(uvs), slice(colors), indices));
    }
    for (auto _ : state) {
        canvas.Clear(0xFF000000u);
        for (const auto& mesh : meshes) {
            canvas.DrawVertices(*mesh, paint);
        }
        canvas.Finish();
    }
    state.counters["quads"] = QuadCount;
}
BENCHMARK(BM_CanvasQuads)
    ->ArgNames({"order", "mixed", "nearest"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SdlSoftwareQuads(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const bool mixed = state.range(1) != 0;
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

    std::vector<SDL_Vertex> vertices;
    for (const Quad& q : Quads(mixed)) {
        for (const Corner& c : q.Corners) {
            vertices.push_back({{c.X, c.Y}, {q.R, q.G, q.B, q.A}, {c.U, c.V}});
        }
    }
    const std::vector<int> indices = Indices(order);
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
BENCHMARK(BM_SdlSoftwareQuads)
    ->ArgNames({"order", "mixed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
