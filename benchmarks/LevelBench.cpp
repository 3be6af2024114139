// A sample level through the running level, headless (nothing drawn): BM_LevelLoad reads and builds
// it in a fresh running level (camera, backgrounds, particle systems, borders); BM_LevelFrame is one
// frame of play at 1/60 s (scheduler, the chapter's physics step, every object and particle system,
// free touches, wind). The levels are read from the build folder beside the benchmarks.
#include "engine/content/FileLoader.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

lumbrix::LevelHarness::Options OptionsFor(int level) {
    lumbrix::LevelHarness::Options options;
    options.BaseFolder = tarvel2d::FileLoader::BaseDirectory() + "..";
    options.File = options.BaseFolder + "/Assets/Content/Levels/level" + std::to_string(level) + "iPhone.xml";
    return options;
}

void BM_LevelLoad(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<lumbrix::LevelHarness>(OptionsFor(level));
        state.ResumeTiming();
        try {
            harness->Load();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.PauseTiming();
        harness.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad)->Arg(1005)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    lumbrix::LevelHarness harness(OptionsFor(static_cast<int>(state.range(0))));
    try {
        harness.Load();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    // Past the first settling of the stack, the swing and the roll.
    for (int i = 0; i < 120; ++i)
        harness.Step();
    for (auto _ : state) {
        harness.Step();
        benchmark::DoNotOptimize(harness.Level().FrameCount());
        harness.TakeEvents();
    }
}
BENCHMARK(BM_LevelFrame)->Arg(1005)->Arg(1105)->Arg(1500)->Unit(benchmark::kMicrosecond);

} // namespace
