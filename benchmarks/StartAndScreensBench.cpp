// Start-up and screen changes. BM_StartToFirstFrame runs the program itself, as a player starts it: a
// fresh folder (the program linked, the build's content beside it, no saves, so full screen on a
// private 1920 x 1080 X server), `--level 1 --quit-after-frames 1` or the plain start's splash
// (`--quit-after-frames 1`): the wall time to the process's end and the peak memory it logs. A run driven by a
// frame count draws only whole frames, so the one frame waits for every image it shows.
// BM_ScreenChange plays the screen changes a player makes, in the shell in a 1920 x 1080 window on
// the Software device (what a plain start picks here) and on OpenGL, without the whole-frame wait of
// scripted runs: level 85 back to the menu, the carousel into level 85, the levels grid into it, and
// level 85 on to the next, each until the new screen has faded in, three times; it reports the
// slowest frame of the changes (its update and its draw apart, and the median of each run's
// slowest), the frames over 100 ms and the process's peak memory so far.
//   LP_NUM_THREADS=2 taskset -c 4,5 lumbrix_bench --benchmark_filter='StartToFirst|ScreenChange'
#include "engine/scene/LayerColor.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/util/Maths.h"
#include "level/LumbrixGame.h"
#include "progress/LevelData.h"
#include "progress/LevelTable.h"
#include "flow/menu/MainMenu.h"
#include "platform/host/DesktopOptions.h"
#include "platform/entry/HeapTuning.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "benchmarks/ShellBench.h"

#include "platform/host/PeakMemory.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr float FrameSeconds = 1.0f / 60.0f;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The "Peak memory N MiB" the program logs as it ends; 0 when it wrote none.
double LoggedPeakMiB(const std::string& log) {
    std::ifstream file(log);
    std::string line;
    double peak = 0.0;
    const std::string mark = "Peak memory ";
    while (std::getline(file, line))
        if (const auto at = line.find(mark); at != std::string::npos)
            peak = std::max(peak, std::atof(line.c_str() + at + mark.size()));
    return peak;
}

// 0: --level 1; 1: the plain start's splash. Then 0: English; 1: Japanese, whose font is the
// system's 19 MB CJK collection.
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool splash = state.range(0) == 1;
    const bool japanese = state.range(1) == 1;
    state.SetLabel(std::string(splash ? "splash" : "--level 1") + (japanese ? ", ja" : ", en"));
    bench::Display();
    const fs::path content = bench::ContentFolder();
    if (content.empty()) {
        state.SkipWithError("no generated content in the build folder");
        return;
    }
    const fs::path program = content.parent_path() / "lumbrix";
    std::vector<double> walls;
    double peak = 0.0;
    // The child's language only: the benchmarks run in this process keep theirs.
    const char* oldLocale = std::getenv("LC_ALL");
    const std::optional<std::string> keptLocale =
        oldLocale != nullptr ? std::optional<std::string>(oldLocale) : std::nullopt;
    for (auto _ : state) {
        const fs::path folder = fs::temp_directory_path() / ("lumbrix-start-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::error_code linked;
        fs::create_hard_link(program, folder / "lumbrix", linked);
        if (linked)
            fs::copy_file(program, folder / "lumbrix");
        fs::create_directory_symlink(content.parent_path() / "Assets", folder / "Assets");
        fs::create_directory_symlink(content.parent_path() / "Resources", folder / "Resources");
        const std::string path = (folder / "lumbrix").string();
        std::vector<std::string> args{path};
        if (!splash)
            args.insert(args.end(), {"--level", "1"});
        args.insert(args.end(), {"--quit-after-frames", "1"});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LC_ALL", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
        // The program's log names its own peak; the kernel's figure for a child also holds this
        // process's size from before the child's program began.
        const std::string log = (folder / "log.txt").string();
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        posix_spawn_file_actions_addopen(&output, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&output, 1, 2);
        const auto begin = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, path.c_str(), &output, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&output);
        if (spawned != 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        peak = std::max(peak, LoggedPeakMiB(log));
        state.SetIterationTime(walls.back());
        fs::remove_all(folder);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    if (keptLocale) {
        setenv("LC_ALL", keptLocale->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    if (!walls.empty()) {
        state.counters["best_s"] = *std::min_element(walls.begin(), walls.end());
        state.counters["peak_MiB"] = peak;
    }
}

// The screen changes a player makes, each measured until the new screen has faded in.
enum class Change { LevelToMenu, MenuToLevel, GridToLevel, FinishToNext };

const char* ChangeName(Change change) {
    switch (change) {
    case Change::LevelToMenu:
        return "level 85 -> menu";
    case Change::MenuToLevel:
        return "menu -> level 85";
    case Change::GridToLevel:
        return "grid -> level 85";
    case Change::FinishToNext:
        return "level 85 -> next";
    }
    return "";
}

// range(0): the change; range(1): 0 the Software device (what a plain start picks here), 1 OpenGL.
// The shell runs as a player's would: no option that makes every frame wait for its images.
void BM_ScreenChange(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    const bool software = state.range(1) == 0;
    // As the program starts.
    lumbrix::HeapTuning::Apply();
    state.SetLabel(std::string(ChangeName(change)) + (software ? ", Software" : ", OpenGL"));
    bench::Display();
    const fs::path content = bench::ContentFolder();
    if (content.empty()) {
        state.SkipWithError("no generated content in the build folder");
        return;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(content);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const lumbrix::DesktopOptions options =
        lumbrix::DesktopOptions::Parse({"--renderer", software ? "software" : "opengl"});
    tarvel2d::NullAudioBackend audio;
    constexpr int32_t Level = 85;
    const int chapter = lumbrix::LevelTable::GetLevelPosition(Level).Chapter;
    const bool startsInLevel = change == Change::LevelToMenu || change == Change::FinishToNext;
    std::vector<double> slowest;
    // The slowest frame's update and draw.
    double slowestUpdate = 0.0;
    double slowestDraw = 0.0;
    int over100 = 0;
    int frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        lumbrix::Preferences::Reset();
        lumbrix::Preferences::SetStore(std::make_unique<bench::MemoryStore>());
        lumbrix::UserData::ResetInstance();
        lumbrix::Messages::Reset();
        lumbrix::UserData& progress = lumbrix::UserData::Instance();
        for (int place = 0; place < lumbrix::UserData::PlaceCount; ++place)
            progress.SetLevelData(lumbrix::LevelData{1000, 3}, place);
        progress.SetUnlockedChapters(7);
        tarvel2d::Maths::Seed(1234);
        lumbrix::MemoryWindowSettings settings;
        settings.SetInt(lumbrix::WindowPreferences::WidthKey, 1920);
        settings.SetInt(lumbrix::WindowPreferences::HeightKey, 1080);
        settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
        settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
        auto shell = std::make_unique<lumbrix::SdlApplication>(
            audio, options, fs::temp_directory_path().string(),
            [startsInLevel, Level] {
                auto game = std::make_unique<bench::WindowedApplication>();
                if (startsInLevel)
                    game->SetStartLevel(Level);
                return game;
            },
            &lumbrix::MakeCanvasShellRenderer, settings);
        shell->Start();
        auto& game = static_cast<bench::WindowedApplication&>(shell->Game());
        // The last frame's update (events included) and draw, apart.
        double updateMs = 0.0;
        double drawMs = 0.0;
        auto frame = [&] {
            using Ms = std::chrono::duration<double, std::milli>;
            const auto begin = std::chrono::steady_clock::now();
            shell->PumpEvents();
            game.Update(FrameSeconds);
            const auto updated = std::chrono::steady_clock::now();
            shell->DrawFrame();
            const auto end = std::chrono::steady_clock::now();
            updateMs = Ms(updated - begin).count();
            drawMs = Ms(end - updated).count();
            return Ms(end - begin).count();
        };
        auto settle = [&](const std::function<bool()>& there) {
            for (int i = 0; i < 600 && (game.Overlay()->Visible() || !there()); ++i)
                frame();
            for (int i = 0; i < 60; ++i)
                frame();
        };
        if (!startsInLevel)
            game.ShowMainMenu();
        // The first screen, fully in.
        settle([&] { return startsInLevel ? game.Level() != nullptr : game.Menu() != nullptr; });
        if (change == Change::GridToLevel) {
            game.Menu()->OnChapterSelect(chapter);
            settle([&] { return game.Menu()->LevelsShown() && !game.Menu()->InTransition(); });
        }
        switch (change) {
        case Change::LevelToMenu:
            game.OnLevelBack();
            break;
        case Change::MenuToLevel:
            game.LoadLevel(Level);
            break;
        case Change::GridToLevel:
            game.Menu()->OnLevelSelect(Level);
            break;
        case Change::FinishToNext:
            game.NextLevel();
            break;
        }
        // The change: the fade out, the new screen built, its images, the fade in.
        double worst = 0.0;
        double worstUpdate = 0.0;
        double worstDraw = 0.0;
        int i = 0;
        for (; i < 900; ++i) {
            const double ms = frame();
            if (ms > worst) {
                worst = ms;
                worstUpdate = updateMs;
                worstDraw = drawMs;
            }
            over100 += ms > 100.0 ? 1 : 0;
            ++frames;
            const bool arrived = change == Change::LevelToMenu ? game.Menu() != nullptr
                                 : change == Change::FinishToNext
                                     ? game.Level() != nullptr && game.LevelIndex() != Level
                                     : game.Level() != nullptr;
            if (i > 10 && !game.Overlay()->Visible() && arrived)
                break;
        }
        slowest.push_back(worst);
        if (worst >= *std::max_element(slowest.begin(), slowest.end())) {
            slowestUpdate = worstUpdate;
            slowestDraw = worstDraw;
        }
        seconds += i * FrameSeconds;
        game.OnExiting();
        shell->Dispose();
        shell.reset();
        bench::ResetGameState();
    }
    fs::current_path(previous);
    if (slowest.empty())
        return;
    state.counters["slowest_ms"] = *std::max_element(slowest.begin(), slowest.end());
    state.counters["slowest_update_ms"] = slowestUpdate;
    state.counters["slowest_draw_ms"] = slowestDraw;
    state.counters["slowest_median_ms"] = Median(slowest);
    state.counters["over_100ms"] = over100;
    state.counters["frames"] = frames;
    state.counters["change_s"] = seconds / static_cast<double>(slowest.size());
    state.counters["peak_MiB"] = static_cast<double>(lumbrix::PeakMebibytes());
}

BENCHMARK(BM_StartToFirstFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenChange)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
