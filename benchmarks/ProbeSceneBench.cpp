// Frames per second of the probe scene (sprites and a primitive fan through the canvas renderer)
// on each graphics device, in an 800 x 600 window on a private 1280 x 1024 X server.
#include "engine/sound/NullAudioBackend.h"
#include "platform/entry/DesktopOptions.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "platform/probe/ProbeGame.h"
#include "platform/render/CanvasRenderer.h"
#include "tests/support/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

constexpr int FramesPerRun = 120;

void RunProbe(benchmark::State& state, const char* renderer) {
    static XvfbDisplay display;
    if (!display.Running()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    lumbrix::DesktopOptions options = lumbrix::DesktopOptions::Parse(
        {"--renderer", renderer, "--quit-after-frames", std::to_string(FramesPerRun)});
    tarvel2d::NullAudioBackend audio;
    double frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        lumbrix::MemoryWindowSettings settings;
        settings.SetInt(lumbrix::WindowPreferences::WidthKey, 800);
        settings.SetInt(lumbrix::WindowPreferences::HeightKey, 600);
        settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
        settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
        lumbrix::SdlApplication shell(
            audio, options, std::filesystem::temp_directory_path().string(),
            [] { return std::make_unique<lumbrix::ProbeGame>(); },
            [] {
                lumbrix::ShellRenderer made;
                auto canvasRenderer = std::make_unique<lumbrix::CanvasRenderer>();
                lumbrix::CanvasRenderer* target = canvasRenderer.get();
                made.SetTarget = [target](lumbrix::canvas::Canvas& canvas, int width, int height) {
                    target->SetTarget(&canvas, width, height);
                };
                made.Renderer = std::move(canvasRenderer);
                return made;
            },
            settings);
        // Start-up (window, device, validation) is not part of the frame rate.
        shell.Start();
        auto begin = std::chrono::steady_clock::now();
        int drawn = 0;
        while (drawn < FramesPerRun) {
            shell.PumpEvents();
            shell.Game().Update(1.0f / 60.0f);
            shell.DrawFrame();
            drawn = shell.FramesDrawn();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += drawn;
        shell.Dispose();
        SDL_Quit();
    }
    state.counters["fps"] = frames / seconds;
}

void BM_ProbeSceneOpenGL(benchmark::State& state) {
    RunProbe(state, "gl");
}
void BM_ProbeSceneSoftware(benchmark::State& state) {
    RunProbe(state, "software");
}

BENCHMARK(BM_ProbeSceneOpenGL)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneSoftware)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
