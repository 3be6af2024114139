// The real frame: a busy level of the pack, or the main menu, through the whole shell in a
// 1920 x 1080 (or 1280 x 720) window on a private X server, on the Software or the OpenGL device: events, the
// game's update at 1/60 s, the draw, the flush and the present, frames driven without pacing.
// Reports the mean, one frame in twenty (p95) and the slowest frame of wall time, and the process
// CPU (every thread: the rasteriser's too) per frame. Beside it: the carousel turned once round,
// and a level paused with its panel. Pin it as the player's machine would be, e.g.
//   LP_NUM_THREADS=2 taskset -c 4,5 lumbrix_bench --benchmark_filter=ShellFrame
// For counting instructions, LUMBRIX_BENCH_FRAMES=n times n frames instead of 300, and under
//   valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes
// only the timed frames are counted (every thread's).
// The content is the build folder's (build the content and sounds targets first).
#include "engine/sound/IAudioBackend.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "progress/IPreferenceStore.h"
#include "progress/LevelData.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "flow/app/LumbrixApplication.h"
#include "flow/menu/MainMenu.h"
#include "engine/input/GesturePager.h"
#include "flow/menu/PlanetsSpinner.h"
#include "widgets/text/Messages.h"
#include "level/LumbrixGame.h"
#include "platform/host/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "benchmarks/ShellBench.h"

#include <SDL.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LUMBRIX_COUNTS_TIMED_FRAMES 1
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int SettleFrames = 120;
constexpr int TimedFrames = 300;
constexpr float FrameSeconds = 1.0f / 60.0f;
// The busiest levels of the pack to draw; 0 is the main menu.
constexpr int Scenes[] = {85, 93, 55, 168, 134, 0};

// The frames timed in BM_ShellFrame: LUMBRIX_BENCH_FRAMES when set (fewer for counting
// instructions under callgrind), else TimedFrames.
int TimedFrameCount() {
    if (const char* frames = std::getenv("LUMBRIX_BENCH_FRAMES")) {
        const int n = std::atoi(frames);
        if (n > 0)
            return n;
    }
    return TimedFrames;
}

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One fresh shell on the device, on a level of the pack (or, for 0, the main menu with every
// chapter open), its first frames played; null with the benchmark skipped when it cannot start.
class ShellRun {
public:
    ShellRun(benchmark::State& state, int level, const lumbrix::DesktopOptions& options,
             tarvel2d::IAudioBackend& audio, int height = 1080)
        : level_(level) {
        lumbrix::Preferences::Reset();
        lumbrix::Preferences::SetStore(std::make_unique<bench::MemoryStore>());
        lumbrix::UserData::ResetInstance();
        lumbrix::Messages::Reset();
        lumbrix::UserData& progress = lumbrix::UserData::Instance();
        for (int place = 0; place < lumbrix::UserData::PlaceCount; ++place)
            progress.SetLevelData(lumbrix::LevelData{1000, 3}, place);
        progress.SetUnlockedChapters(7);
        tarvel2d::Maths::Seed(1234);
        settings_.SetInt(lumbrix::WindowPreferences::WidthKey, height * 16 / 9);
        settings_.SetInt(lumbrix::WindowPreferences::HeightKey, height);
        settings_.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
        settings_.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
        shell_ = std::make_unique<lumbrix::SdlApplication>(
            audio, options, std::filesystem::temp_directory_path().string(),
            [level] {
                auto game = std::make_unique<bench::WindowedApplication>();
                if (level != 0)
                    game->SetStartLevel(level);
                return game;
            },
            &lumbrix::MakeCanvasShellRenderer, settings_);
        try {
            shell_->Start();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        for (int i = 0; i < 10; ++i)
            Frame();
        if (level == 0)
            Game().ShowMainMenu();
        for (int i = 0; i < 120 && !Ready(); ++i)
            Frame();
        if (!Ready()) {
            state.SkipWithError(level == 0 ? "the main menu did not open" : "the level did not open");
            return;
        }
        ready_ = true;
    }
    ~ShellRun() {
        if (shell_ != nullptr) {
            Game().OnExiting();
            shell_->Dispose();
            shell_.reset();
        }
        bench::ResetGameState();
    }

    bool Started() const { return ready_; }
    bench::WindowedApplication& Game() { return static_cast<bench::WindowedApplication&>(shell_->Game()); }
    lumbrix::SdlApplication& Shell() { return *shell_; }
    void Frame() {
        shell_->PumpEvents();
        Game().Update(FrameSeconds);
        shell_->DrawFrame();
    }
    // The frame's wall time in milliseconds.
    double TimedFrame() {
        const auto begin = std::chrono::steady_clock::now();
        Frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }

private:
    bool Ready() { return level_ == 0 ? Game().Menu() != nullptr : Game().Level() != nullptr; }

    int level_;
    bool ready_ = false;
    lumbrix::MemoryWindowSettings settings_;
    std::unique_ptr<lumbrix::SdlApplication> shell_;
};

// Enters the build's content folder for the benchmark's life; false (skipped) without it.
class InContent {
public:
    explicit InContent(benchmark::State& state) : previous_(std::filesystem::current_path()) {
        if (!bench::Display().Running()) {
            state.SkipWithError("Xvfb could not start");
            return;
        }
        const std::filesystem::path content = bench::ContentFolder();
        if (content.empty()) {
            state.SkipWithError("no generated content in the build folder");
            return;
        }
        std::filesystem::current_path(content);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ok_ = true;
    }
    ~InContent() { std::filesystem::current_path(previous_); }
    bool Ok() const { return ok_; }

private:
    std::filesystem::path previous_;
    bool ok_ = false;
};

void ReportFrames(benchmark::State& state, std::vector<double> times) {
    if (times.empty())
        return;
    state.counters["ms_per_frame"] = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["worst_ms"] = times.back();
}

const char* DeviceName(int64_t device) {
    return device == 0 ? "software" : "gl";
}

// The next frame drawn as <path>.png and as raw RGBA bytes (<path>.rgba) for comparing runs.
void WriteShot(ShellRun& run, const std::string& path) {
    run.Shell().SetCaptureFrames(true);
    run.Frame();
    run.Shell().SetCaptureFrames(false);
    const std::vector<uint8_t>& pixels = run.Shell().LastFrame();
    const int width = run.Shell().Device()->Canvas().Width();
    const int height = run.Shell().Device()->Canvas().Height();
    if (pixels.size() != static_cast<size_t>(width) * height * 4)
        return;
    stbi_write_png((path + ".png").c_str(), width, height, 4, pixels.data(), width * 4);
    if (FILE* raw = std::fopen((path + ".rgba").c_str(), "wb")) {
        std::fwrite(pixels.data(), 1, pixels.size(), raw);
        std::fclose(raw);
    }
}

// range(0): a level of the pack, or 0 for the main menu; range(1): 0 Software, 1 OpenGL;
// range(2): the window's height, its width 16 : 9.
void BM_ShellFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(2));
    state.SetLabel(std::string(level == 0 ? "menu" : "level " + std::to_string(level)) + ", " +
                   DeviceName(state.range(1)) + ", " + std::to_string(height * 16 / 9) + " x " +
                   std::to_string(height));
    InContent content(state);
    if (!content.Ok())
        return;
    const lumbrix::DesktopOptions options =
        lumbrix::DesktopOptions::Parse({"--renderer", DeviceName(state.range(1))});
    tarvel2d::NullAudioBackend audio;
    std::vector<double> times;
    double cpuMs = 0.0;
    for (auto _ : state) {
        ShellRun run(state, level, options, audio, height);
        if (!run.Started())
            break;
        for (int i = 0; i < SettleFrames; ++i)
            run.Frame();
        if (const char* shots = std::getenv("LUMBRIX_BENCH_SHOTS"))
            WriteShot(run, std::string(shots) + "/" + std::to_string(level) + "_" + DeviceName(state.range(1)) + "_" +
                               std::to_string(height));
        const lumbrix::canvas::Canvas::Stats statsBefore = run.Shell().Device()->Canvas().GetStats();
        const double redrawnBefore = run.Shell().TilesRedrawn();
        const int drawnBefore = run.Shell().FramesDrawn();
        const double cpuBefore = ProcessCpuMs();
        const int timed = TimedFrameCount();
#if defined(LUMBRIX_COUNTS_TIMED_FRAMES)
        CALLGRIND_START_INSTRUMENTATION;
#endif
        for (int i = 0; i < timed; ++i)
            times.push_back(run.TimedFrame());
#if defined(LUMBRIX_COUNTS_TIMED_FRAMES)
        CALLGRIND_STOP_INSTRUMENTATION;
#endif
        cpuMs += ProcessCpuMs() - cpuBefore;
        // The share of the window drawn again a frame drawn: 1 where each frame is drawn whole.
        const int drawn = run.Shell().FramesDrawn() - drawnBefore;
        state.counters["redrawn_share"] = drawn > 0 ? (run.Shell().TilesRedrawn() - redrawnBefore) / drawn : 0.0;
        const lumbrix::canvas::Canvas::Stats stats = run.Shell().Device()->Canvas().GetStats();
        state.counters["draws_per_frame"] = static_cast<double>(stats.Draws - statsBefore.Draws) / timed;
        state.counters["replacing_per_frame"] =
            static_cast<double>(stats.Replacing - statsBefore.Replacing) / timed;
        // A frame that repeats the picture on screen is not drawn; a moving scene has none.
        state.counters["unchanged"] = run.Shell().FramesUnchanged();
        // Images kept scaled between frames on the Software device, in window-sized layers.
        if (const auto* raster = dynamic_cast<const lumbrix::canvas::RasterCanvas*>(&run.Shell().Device()->Canvas()))
            state.counters["kept_layers"] = static_cast<double>(raster->KeptLayers().KeptPixels()) /
                                            (static_cast<double>(height) * (height * 16 / 9));
    }
    if (!times.empty())
        state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(times.size());
    ReportFrames(state, std::move(times));
}

// A level paused with its panel: the panel slides in and shows its buttons, then the picture
// rests. Counts the frames drawn while it comes in (the first two seconds) and afterwards, and
// the process CPU per frame of the resting pause; range(0): the device as above.
void BM_PausedLevel(benchmark::State& state) {
    state.SetLabel(std::string("level 85, ") + DeviceName(state.range(0)));
    InContent content(state);
    if (!content.Ok())
        return;
    const lumbrix::DesktopOptions options =
        lumbrix::DesktopOptions::Parse({"--renderer", DeviceName(state.range(0))});
    tarvel2d::NullAudioBackend audio;
    std::vector<double> times;
    double cpuMs = 0.0;
    for (auto _ : state) {
        ShellRun run(state, 85, options, audio);
        if (!run.Started())
            break;
        for (int i = 0; i < SettleFrames; ++i)
            run.Frame();
        run.Game().Level()->OpenPausePanel();
        const int drawnBefore = run.Shell().FramesDrawn();
        for (int i = 0; i < 120; ++i)
            run.Frame();
        state.counters["drawn_coming_in"] = run.Shell().FramesDrawn() - drawnBefore;
        const int drawnResting = run.Shell().FramesDrawn();
        const double cpuBefore = ProcessCpuMs();
        for (int i = 0; i < TimedFrames; ++i)
            times.push_back(run.TimedFrame());
        cpuMs += ProcessCpuMs() - cpuBefore;
        state.counters["drawn_resting"] = run.Shell().FramesDrawn() - drawnResting;
    }
    if (!times.empty())
        state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(times.size());
    ReportFrames(state, std::move(times));
}

// The menu's carousel turned once round, planet after planet, from the rose garden: each turn
// glides for a second. The slowest frame shows a planet's first appearance.
void BM_MenuCarouselTurn(benchmark::State& state) {
    state.SetLabel(DeviceName(state.range(0)));
    InContent content(state);
    if (!content.Ok())
        return;
    const lumbrix::DesktopOptions options =
        lumbrix::DesktopOptions::Parse({"--renderer", DeviceName(state.range(0))});
    tarvel2d::NullAudioBackend audio;
    std::vector<double> times;
    for (auto _ : state) {
        ShellRun run(state, 0, options, audio);
        if (!run.Started())
            break;
        lumbrix::PlanetsSpinner& spinner = *run.Game().Menu()->Spinner();
        spinner.SetCurrentIndex(0.0f);
        for (int i = 0; i < 60; ++i)
            run.Frame();
        // Whether the slow frames are the ones that upload images to the canvas.
        auto uploads = [&] { return run.Shell().Device()->Canvas().GetStats().Uploads; };
        double worstUploading = 0.0;
        double worstOther = 0.0;
        uint64_t uploaded = 0;
        for (int planet = 1; planet <= lumbrix::PlanetsSpinner::ChapterCount; ++planet) {
            spinner.Pager().SetTargetPage(planet);
            for (int i = 0; i < 60; ++i) {
                const uint64_t before = uploads();
                const double ms = run.TimedFrame();
                times.push_back(ms);
                const uint64_t made = uploads() - before;
                uploaded += made;
                (made > 0 ? worstUploading : worstOther) = std::max(made > 0 ? worstUploading : worstOther, ms);
            }
        }
        state.counters["centred"] = spinner.CurrentIndex();
        state.counters["uploads"] = static_cast<double>(uploaded);
        state.counters["worst_uploading_ms"] = worstUploading;
        state.counters["worst_other_ms"] = worstOther;
    }
    ReportFrames(state, std::move(times));
}

void ShellScenes(benchmark::internal::Benchmark* benchmark) {
    for (int height : {1080, 720})
        for (int device : {0, 1})
            for (int scene : Scenes)
                benchmark->Args({scene, device, height});
}
BENCHMARK(BM_ShellFrame)->Apply(ShellScenes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuCarouselTurn)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PausedLevel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
