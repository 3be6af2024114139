// What the CPU rasteriser alone costs for a frame's pixels: full-window quads of one large image on
// the software GL (OSMesa, llvmpipe, drawing into memory in the window's byte order as the Software
// device does), as a level's backdrops are drawn (bilinear, an image wider than the window), with
// nothing of the game around them. A level frame at rest fills
// about four window areas; the shell then adds its present.
//
// Arguments: the window's height (its width 16 : 9), the window areas a frame fills, and the way
// each is drawn (0: replacing, blending off, as an opaque backdrop; 1: blended source-over, as a
// backdrop with transparent parts; 2: the kept backdrop's copy, nearest and replacing). Reports the
// wall time and the process CPU (the rasteriser's threads included) per frame and per window area.
// Pin it as the player's machine would be:
//   LP_NUM_THREADS=2 taskset -c 4,5 lumbrix_bench --benchmark_filter=RasterWall
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A 2048 x 1024 picture with some structure, opaque, or with a transparent band for blending.
std::shared_ptr<lumbrix::canvas::Image> Picture(bool transparentBand) {
    constexpr int W = 2048, H = 1024;
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
            const int a = transparentBand && y < H / 4 ? 128 : 255;
            p[0] = static_cast<uint8_t>((x / 7 % 256) * a / 255);
            p[1] = static_cast<uint8_t>((y / 3 % 256) * a / 255);
            p[2] = static_cast<uint8_t>(((x + y) % 256) * a / 255);
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return std::make_shared<lumbrix::canvas::Image>(W, H, std::move(pixels));
}

void BM_RasterWall(benchmark::State& state) {
    using namespace lumbrix::canvas;
    const int height = static_cast<int>(state.range(0));
    const int width = height * 16 / 9;
    const int areas = static_cast<int>(state.range(1));
    const int way = static_cast<int>(state.range(2));
    static const char* const ways[] = {"replacing", "blending", "backdrop copy"};
    state.SetLabel(std::to_string(width) + " x " + std::to_string(height) + ", " + ways[way]);
    // Into memory in the window's byte order, as the Software device draws.
    std::vector<uint8_t> memory(static_cast<size_t>(width) * height * 4);
    OsMesaContext context(PixelOrder::Bgra);
    context.Bind(memory.data(), width, height, width * 4);
    const auto gl = GlFunctions::Load(OsMesaContext::Lookup);
    GlCanvas canvas(gl, width, height);
    const auto image = Picture(way == 1);
    Paint paint;
    // The image a little larger than the window, as a backdrop drawn with its margins.
    paint.Shader = Shader::MakeImage(image, TileMode::Clamp, TileMode::Clamp,
                                     Affine::Scale(width * 1.1f / image->Width(), height * 1.1f / image->Height()));
    paint.Blend = way == 1 ? BlendMode::SrcOver : BlendMode::Src;
    const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    if (way == 2) {
        canvas.BeginBackdrop();
        canvas.DrawRect(window, paint);
        canvas.EndBackdrop();
    }
    canvas.Finish();
    // A few frames first: the rasteriser compiles its pixel code on the first draws.
    auto frame = [&] {
        canvas.Clear(0xFF000000u);
        for (int i = 0; i < areas; ++i) {
            if (way == 2) {
                canvas.DrawBackdrop();
            } else {
                canvas.DrawRect(window, paint);
            }
        }
        canvas.Finish();
    };
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    double cpuMs = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        frame();
        cpuMs += ProcessCpuMs() - before;
        ++frames;
    }
    state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(frames);
    state.counters["cpu_ms_per_area"] = cpuMs / static_cast<double>(frames * areas);
}
BENCHMARK(BM_RasterWall)
    ->ArgNames({"height", "areas", "way"})
    ->ArgsProduct({{1080, 720}, {1, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
