// The probe scene (sprites and a primitive fan through the canvas renderer) through the whole
// shell frame on each graphics device: frames per second in an 800 x 600 window on a private
// 1280 x 1024 X server, and the frame time in a 1536 x 864 window on a 1920 x 1080 one. The
// frames are driven directly (no frame pacing), so they show what a frame costs.
// BM_ProbeSceneResize resizes the window 20 times and times the frame right after each resize.
#include "engine/sound/NullAudioBackend.h"
#include "platform/host/DesktopOptions.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "backends/graphics/SdlCompat.h"
#include "platform/host/SdlGameHost.h"
#include "platform/host/WindowPreferences.h"
#include "platform/probe/ProbeGame.h"
#include "backends/render/CanvasRenderer.h"
#include "tests/support/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Used both as the shell's --quit-after-frames and as the bound of the timed loop in RunProbe, so
// each iteration times this many frames.
constexpr int FramesPerRun = 120;

// One private X server per screen size for the whole program; DISPLAY points at the last made.
XvfbDisplay& DisplayOf(const std::string& screen) {
    // Keyed by the Xvfb screen string, such as "1280x1024x24". A server is made on the first
    // request for its size and reused by every later benchmark asking for the same size.
    static std::map<std::string, std::unique_ptr<XvfbDisplay>> displays;
    auto& display = displays[screen];
    if (!display) {
        display = std::make_unique<XvfbDisplay>(screen);
    }
    // Set on every call, so the shell started next connects to the server for the screen just
    // asked for.
    setenv("DISPLAY", display->Display().c_str(), 1);
    return *display;
}

// Fills the caller's settings with a width x height window that is neither maximized nor full
// screen before the shell is built with them.
std::unique_ptr<lumbrix::SdlApplication> MakeShell(tarvel2d::NullAudioBackend& audio,
                                                   const lumbrix::DesktopOptions& options,
                                                   lumbrix::MemoryWindowSettings& settings, int width,
                                                   int height) {
    settings.SetInt(lumbrix::WindowPreferences::WidthKey, width);
    settings.SetInt(lumbrix::WindowPreferences::HeightKey, height);
    settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
    settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
    return std::make_unique<lumbrix::SdlApplication>(
        audio, options, std::filesystem::temp_directory_path().string(),
        [] { return std::make_unique<lumbrix::ProbeGame>(); },
        [] {
            lumbrix::ShellRenderer made;
            auto canvasRenderer = std::make_unique<lumbrix::CanvasRenderer>();
            // The raw pointer is taken before the unique_ptr is moved into made.Renderer, so the
            // SetTarget lambda still reaches the same renderer afterwards.
            lumbrix::CanvasRenderer* target = canvasRenderer.get();
            made.SetTarget = [target](lumbrix::canvas::Canvas& canvas, int width, int height) {
                target->SetTarget(&canvas, width, height);
            };
            made.Renderer = std::move(canvasRenderer);
            return made;
        },
        settings);
}

void RunProbe(benchmark::State& state, const char* renderer, const std::string& screen, int width,
              int height) {
    XvfbDisplay& display = DisplayOf(screen);
    if (!display.Running()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    lumbrix::DesktopOptions options = lumbrix::DesktopOptions::Parse(
        {"--renderer", renderer, "--quit-after-frames", std::to_string(FramesPerRun)});
    tarvel2d::NullAudioBackend audio;
    // Summed over all iterations, so fps is total frames over total seconds. For example, 3 runs
    // of 120 frames taking 1.5 s in all give 240 fps and about 4.17 ms per frame.
    double frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        lumbrix::MemoryWindowSettings settings;
        auto shell = MakeShell(audio, options, settings, width, height);
        // Start-up (window, device, validation) is not part of the frame rate.
        try {
            shell->Start();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what()); // Vulkan on a machine without a driver
            // Returns without setting the fps counters.
            return;
        }
        auto begin = std::chrono::steady_clock::now();
        int drawn = 0;
        // Stops on the shell's own count, so a pass through the loop that does not raise
        // FramesDrawn is timed but not counted.
        while (drawn < FramesPerRun) {
            shell->PumpEvents();
            shell->Game().Update(1.0f / 60.0f);
            shell->DrawFrame();
            drawn = shell->FramesDrawn();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += drawn;
        shell->Dispose();
        shell.reset();
        // Each iteration tears down its shell and SDL completely, so the next Start begins from a
        // fresh window and device.
        SDL_Quit();
    }
    state.counters["fps"] = frames / seconds;
    state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
}

void BM_ProbeSceneOpenGL(benchmark::State& state) {
    // Screen strings are width x height x depth, so this is an 800 x 600 window on a 24-bit 1280 x
    // 1024 screen.
    RunProbe(state, "gl", "1280x1024x24", 800, 600);
}
void BM_ProbeSceneSoftware(benchmark::State& state) {
    RunProbe(state, "software", "1280x1024x24", 800, 600);
}
void BM_ProbeSceneSoftware1536x864(benchmark::State& state) {
    RunProbe(state, "software", "1920x1080x24", 1536, 864);
}
void BM_ProbeSceneVulkan(benchmark::State& state) {
    RunProbe(state, "vulkan", "1280x1024x24", 800, 600);
}
void BM_ProbeSceneOpenGL1536x864(benchmark::State& state) {
    RunProbe(state, "gl", "1920x1080x24", 1536, 864);
}
void BM_ProbeSceneVulkan1536x864(benchmark::State& state) {
    RunProbe(state, "vulkan", "1920x1080x24", 1536, 864);
}

// Three iterations each, and each iteration is a new shell drawing 120 frames.
BENCHMARK(BM_ProbeSceneOpenGL)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneSoftware)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneSoftware1536x864)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneVulkan)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneOpenGL1536x864)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneVulkan1536x864)->Iterations(3)->Unit(benchmark::kMillisecond);

// The frame after each of 20 resizes, through the real shell: events, update, the acquire that
// meets the new size, the letterboxed draw, flush and present.
void RunResizes(benchmark::State& state, const char* renderer) {
    // Always the 1920 x 1080 server, so even the largest resize, 1403 x 937, fits on the screen.
    XvfbDisplay& display = DisplayOf("1920x1080x24");
    if (!display.Running()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    lumbrix::DesktopOptions options = lumbrix::DesktopOptions::Parse({"--renderer", renderer});
    tarvel2d::NullAudioBackend audio;
    double worst = 0;
    double total = 0;
    double steady = 0;
    int resizes = 0;
    for (auto _ : state) {
        lumbrix::MemoryWindowSettings settings;
        auto shell = MakeShell(audio, options, settings, 800, 600);
        try {
            shell->Start();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        auto frame = [&] {
            auto begin = std::chrono::steady_clock::now();
            shell->PumpEvents();
            shell->Game().Update(1.0f / 60.0f);
            shell->DrawFrame();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        };
        // Ten untimed frames, with their times dropped, so the first resize does not land on the
        // first frames after start-up.
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        SDL_Window* window = shell->Host()->Window();
        for (int i = 0; i < 20; ++i) {
            // The size steps by 37 x 23 from 700 x 500, so no two resizes ask for the same size: i
            // = 19 gives 1403 x 937.
            SDL_SetWindowSize(window, 700 + 37 * i, 500 + 23 * i);
            lumbrix::SdlCompat::SyncWindow(window);
            // Only the first frame after the resize goes into worst and total.
            const double ms = frame();
            worst = std::max(worst, ms);
            total += ms;
            ++resizes;
            // The frame after that is timed separately, as the baseline to compare the resize
            // frame with.
            steady += frame();
        }
        shell->Dispose();
        shell.reset();
        SDL_Quit();
    }
    state.counters["worst_ms_after_resize"] = worst;
    // resizes counts across all iterations (20 each, 40 with Iterations(2)), so both means are per
    // resize over the whole run.
    state.counters["mean_ms_after_resize"] = total / resizes;
    state.counters["mean_ms_next_frame"] = steady / resizes;
}

void BM_ProbeSceneResizeOpenGL(benchmark::State& state) {
    RunResizes(state, "gl");
}
void BM_ProbeSceneResizeSoftware(benchmark::State& state) {
    RunResizes(state, "software");
}
void BM_ProbeSceneResizeVulkan(benchmark::State& state) {
    RunResizes(state, "vulkan");
}
// Two iterations each: every iteration starts a new 800 x 600 shell and runs all 20 resizes.
BENCHMARK(BM_ProbeSceneResizeOpenGL)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneResizeSoftware)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeSceneResizeVulkan)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
