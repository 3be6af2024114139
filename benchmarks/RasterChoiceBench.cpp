// What a 2D CPU renderer would pay for the pieces of a frame at 1920 x 1080, drawn with pixman (the
// compositor under the X server, with SIMD paths) and with plain loops of our own, so the choice
// between them is measured. Each benchmark is one piece; the arguments are the number of bands the
// window is split into, one thread each (1 or 2):
//   BM_RasterWindowOpacity   a window-sized image kept at the window's scale, blended at opacity 0.5
//                            (a sky of the carousel's cross-fade)
//   BM_RasterWindowScaled    the same image 1.07 times larger, sampled bilinearly (a sky not kept at
//                            the window's scale)
//   BM_RasterSprites         200 sprites of 64 x 64, blended 1:1 (a level's pieces at rest); a third
//                            argument of 1 multiplies each by a colour (a tinted piece)
//   BM_RasterSpritesRotated  200 sprites of 64 x 64 turned 25 degrees, bilinear
//   BM_RasterTriangles       a strip of 400 textured triangles along a curve (a rope)
// Each has a pixman form (/pixman) and, for the 1:1 pieces, our own loop (/own).
//   taskset -c 4,5 lumbrix_bench --benchmark_filter=BM_Raster
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

// Premultiplied ARGB pixels with soft edges and varied colour, so no path takes a shortcut.
struct Picture {
    int Width, Height;
    std::vector<uint32_t> Pixels;
    pixman_image_t* Image;

    Picture(int width, int height, int seed) : Width(width), Height(height), Pixels(size_t(width) * height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
                const float edge = std::fmax(0.0f, std::fmin(1.0f, (0.5f - std::sqrt(dx * dx + dy * dy)) * 8.0f));
                const uint32_t a = seed == 0 ? 255u : uint32_t(edge * 255.0f);
                const uint32_t r = (x * 7 + seed * 31) & 255, g = (y * 5 + seed * 17) & 255, b = (x + y + seed) & 255;
                Pixels[size_t(y) * width + x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
            }
        Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, Pixels.data(), width * 4);
    }
    ~Picture() { pixman_image_unref(Image); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

struct Target : Picture {
    Target() : Picture(W, H, 0) {}
    // A band of rows as an image of its own, sharing the pixels.
    pixman_image_t* Band(int top, int rows) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, W, rows, Pixels.data() + size_t(top) * W, W * 4);
    }
};

// Runs draw(band image, top, rows) on each band, one thread a band.
void InBands(Target& target, int bands, const std::function<void(pixman_image_t*, int, int)>& draw) {
    std::vector<std::thread> threads;
    for (int i = 0; i < bands; ++i) {
        const int top = H * i / bands, rows = H * (i + 1) / bands - top;
        auto work = [&target, &draw, top, rows] {
            pixman_image_t* band = target.Band(top, rows);
            draw(band, top, rows);
            pixman_image_unref(band);
        };
        if (i + 1 < bands)
            threads.emplace_back(work);
        else
            work();
    }
    for (std::thread& t : threads)
        t.join();
}

pixman_image_t* Opacity(double alpha) {
    const pixman_color_t colour{0, 0, 0, uint16_t(alpha * 0xffff)};
    return pixman_image_create_solid_fill(&colour);
}

// Source-over of premultiplied pixels times a coverage of 0..256, as a plain loop.
inline uint32_t Over(uint32_t dst, uint32_t src, uint32_t k) {
    const uint32_t rb = ((src & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((src >> 8 & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
    const uint32_t s = rb | ag << 8;
    const uint32_t inv = 256 - (s >> 24);
    const uint32_t drb = ((dst & 0x00ff00ffu) * inv >> 8) & 0x00ff00ffu;
    const uint32_t dag = ((dst >> 8 & 0x00ff00ffu) * inv >> 8) & 0x00ff00ffu;
    return s + (drb | dag << 8);
}

void BM_RasterWindowOpacity(benchmark::State& state) {
    const int bands = int(state.range(0));
    const bool own = state.range(1) == 1;
    state.SetLabel(own ? "own" : "pixman");
    Target target;
    Picture sky(W, H, 3);
    pixman_image_t* half = Opacity(0.5);
    for (auto _ : state) {
        InBands(target, bands, [&](pixman_image_t* band, int top, int rows) {
            if (!own) {
                pixman_image_composite32(PIXMAN_OP_OVER, sky.Image, half, band, 0, top, 0, 0, 0, 0, W, rows);
                return;
            }
            for (int y = top; y < top + rows; ++y) {
                uint32_t* d = &target.Pixels[size_t(y) * W];
                const uint32_t* s = &sky.Pixels[size_t(y) * W];
                for (int x = 0; x < W; ++x)
                    d[x] = Over(d[x], s[x], 128);
            }
        });
        benchmark::ClobberMemory();
    }
    pixman_image_unref(half);
}

void BM_RasterWindowScaled(benchmark::State& state) {
    const int bands = int(state.range(0));
    state.SetLabel("pixman");
    Target target;
    Picture sky(2048, 1280, 3);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(1.0 / 1.07), pixman_double_to_fixed(1.0 / 1.07));
    pixman_image_set_transform(sky.Image, &scale);
    pixman_image_set_filter(sky.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_t* half = Opacity(0.5);
    for (auto _ : state) {
        InBands(target, bands, [&](pixman_image_t* band, int top, int rows) {
            pixman_image_composite32(PIXMAN_OP_OVER, sky.Image, half, band, 0, top, 0, 0, 0, 0, W, rows);
        });
        benchmark::ClobberMemory();
    }
    pixman_image_unref(half);
}

// 200 places spread over the window.
int SpriteX(int i) { return (i * 97) % (W - 64); }
int SpriteY(int i) { return (i * 53) % (H - 64); }

void BM_RasterSprites(benchmark::State& state) {
    const int bands = int(state.range(0));
    const bool own = state.range(1) == 1;
    const bool tinted = state.range(2) == 1;
    state.SetLabel(std::string(own ? "own" : "pixman") + (tinted ? ", tinted" : ""));
    Target target;
    Picture sprite(64, 64, 2);
    // A per-channel mask: the tint multiplies each channel.
    const pixman_color_t tint{0xffff, 0x8000, 0x4000, 0xffff};
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, 1);
    for (auto _ : state) {
        InBands(target, bands, [&](pixman_image_t* band, int top, int rows) {
            for (int i = 0; i < 200; ++i) {
                const int y0 = std::max(SpriteY(i), top), y1 = std::min(SpriteY(i) + 64, top + rows);
                if (y0 >= y1)
                    continue;
                if (!own) {
                    pixman_image_composite32(PIXMAN_OP_OVER, sprite.Image, tinted ? mask : nullptr, band, 0,
                                             y0 - SpriteY(i), 0, 0, SpriteX(i), y0 - top, 64, y1 - y0);
                    continue;
                }
                for (int y = y0; y < y1; ++y) {
                    uint32_t* d = &target.Pixels[size_t(y) * W + SpriteX(i)];
                    const uint32_t* s = &sprite.Pixels[size_t(y - SpriteY(i)) * 64];
                    for (int x = 0; x < 64; ++x)
                        d[x] = Over(d[x], s[x], 256);
                }
            }
        });
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
}

void BM_RasterSpritesRotated(benchmark::State& state) {
    const int bands = int(state.range(0));
    state.SetLabel("pixman");
    Target target;
    Picture sprite(64, 64, 2);
    // Destination to source: turn about the sprite's centre.
    pixman_transform_t turn;
    const double c = std::cos(25.0 * M_PI / 180.0), s = std::sin(25.0 * M_PI / 180.0);
    pixman_transform_init_identity(&turn);
    pixman_transform_translate(&turn, nullptr, pixman_double_to_fixed(-45.0), pixman_double_to_fixed(-45.0));
    pixman_transform_rotate(&turn, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(s));
    pixman_transform_translate(&turn, nullptr, pixman_double_to_fixed(32.0), pixman_double_to_fixed(32.0));
    pixman_image_set_transform(sprite.Image, &turn);
    pixman_image_set_filter(sprite.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        InBands(target, bands, [&](pixman_image_t* band, int top, int rows) {
            for (int i = 0; i < 200; ++i) {
                const int y0 = std::max(SpriteY(i), top), y1 = std::min(SpriteY(i) + 90, top + rows);
                if (y0 < y1)
                    pixman_image_composite32(PIXMAN_OP_OVER, sprite.Image, nullptr, band, 0, y0 - SpriteY(i), 0, 0,
                                             SpriteX(i), y0 - top, 90, y1 - y0);
            }
        });
        benchmark::ClobberMemory();
    }
}

// A rope: 200 quads along a sine, each two triangles filled with the texture through pixman's
// triangle mask, the texture mapped by each quad's own affine transform.
void BM_RasterTriangles(benchmark::State& state) {
    const int bands = int(state.range(0));
    state.SetLabel("pixman");
    Target target;
    Picture rope(256, 48, 5);
    pixman_image_set_filter(rope.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(rope.Image, PIXMAN_REPEAT_NORMAL);
    for (auto _ : state) {
        InBands(target, bands, [&](pixman_image_t* band, int top, int rows) {
            for (int i = 0; i < 200; ++i) {
                const double x0 = 200.0 + i * 7.5, y0 = 540.0 + 200.0 * std::sin(i * 0.05) - top;
                const double x1 = x0 + 7.5, y1 = 540.0 + 200.0 * std::sin((i + 1) * 0.05) - top;
                if (std::fmax(y0, y1) + 24 < 0 || std::fmin(y0, y1) - 24 > rows)
                    continue;
                pixman_transform_t map; // band pixels to texture pixels
                pixman_transform_init_translate(&map, pixman_double_to_fixed(-x0 + i * 7.5),
                                                pixman_double_to_fixed(-y0 + 24.0));
                pixman_image_set_transform(rope.Image, &map);
                const auto fx = [](double v) { return pixman_double_to_fixed(v); };
                const pixman_triangle_t quad[2] = {
                    {{fx(x0), fx(y0 - 24)}, {fx(x1), fx(y1 - 24)}, {fx(x0), fx(y0 + 24)}},
                    {{fx(x1), fx(y1 - 24)}, {fx(x1), fx(y1 + 24)}, {fx(x0), fx(y0 + 24)}}};
                pixman_composite_triangles(PIXMAN_OP_OVER, rope.Image, band, PIXMAN_a8, 0, 0, 0, 0, 2, quad);
            }
        });
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_RasterWindowOpacity)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterWindowScaled)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterSprites)->ArgsProduct({{1, 2}, {0, 1}, {0}})->Args({1, 0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterSpritesRotated)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterTriangles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
