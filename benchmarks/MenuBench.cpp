// One frame of the main menu through the whole shell on the Software device, in a 1280 x 720 window
// on a private X server: the menu's update at 1/60 s, the draw and the present. Every chapter is
// open, so all seven planets carry their scenes; the carousel rests on the rose garden (chapter 0)
// or on the green planet (chapter 6). Progress lives in memory; the content is the build folder's
// (build the content and sounds targets first). BM_MainMenuPlanetNameSoftware shows the second
// planet, Spring Valley, with its name as the tables have it and with a name of 100 KiB in its place
// (a translator's slip): the long name costs what the title's place holds, not what the text is.
#include "engine/content/FileLoader.h"
#include "engine/scene/Node.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "progress/IPreferenceStore.h"
#include "progress/LevelData.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "flow/app/LumbrixApplication.h"
#include "flow/menu/MainMenu.h"
#include "flow/menu/PlanetsSpinner.h"
#include "widgets/text/Messages.h"
#include "platform/host/DesktopOptions.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/MemoryWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/host/WindowPreferences.h"
#include "benchmarks/ShellBench.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int MenuFramesPerRun = 240;
constexpr float MenuFrame = 1.0f / 60.0f;

void OpenEveryChapter() {
    lumbrix::UserData& progress = lumbrix::UserData::Instance();
    for (int place = 0; place < lumbrix::UserData::PlaceCount; ++place)
        progress.SetLevelData(lumbrix::LevelData{1000, 3}, place);
    progress.SetUnlockedChapters(7);
}

// The build's string tables, the second planet's name (CHAPTER2) replaced by one of about `bytes`
// bytes in its two lines, the second one long.
class LongNameTables : public tarvel2d::IFileLoader {
public:
    explicit LongNameTables(std::size_t bytes) : name_("Spring\n") {
        while (name_.size() < bytes)
            name_ += "Valley ";
    }
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        std::unique_ptr<std::istream> file = files_.OpenFile(path);
        if (path.rfind("Resources/values", 0) != 0)
            return file;
        std::string text{std::istreambuf_iterator<char>(*file), std::istreambuf_iterator<char>()};
        const std::string open = "<string name=\"CHAPTER2\">";
        const std::size_t at = text.find(open);
        const std::size_t end = at == std::string::npos ? at : text.find("</string>", at);
        if (end != std::string::npos)
            text.replace(at + open.size(), end - at - open.size(), name_);
        return std::make_unique<std::istringstream>(std::move(text));
    }

private:
    tarvel2d::FileLoader files_;
    std::string name_;
};

// nameBytes: 0 for the tables as built, else the second planet's name made that long.
void RunMenu(benchmark::State& state, int chapter, std::size_t nameBytes = 0) {
    XvfbDisplay& display = bench::Display();
    if (!display.Running()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    const std::filesystem::path content = bench::ContentFolder();
    if (content.empty()) {
        state.SkipWithError("no generated content in the build folder");
        return;
    }
    // Content, strings and music are found relative to the working folder, as the program does.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(content);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const lumbrix::DesktopOptions options = lumbrix::DesktopOptions::Parse({"--renderer", "software"});
    tarvel2d::NullAudioBackend audio;
    std::vector<double> times;
    LongNameTables tables(nameBytes);
    for (auto _ : state) {
        lumbrix::Preferences::Reset();
        lumbrix::Preferences::SetStore(std::make_unique<bench::MemoryStore>());
        lumbrix::UserData::ResetInstance();
        lumbrix::Messages::Reset(nameBytes > 0 ? &tables : nullptr);
        OpenEveryChapter();
        tarvel2d::Maths::Seed(1234);
        lumbrix::MemoryWindowSettings settings;
        settings.SetInt(lumbrix::WindowPreferences::WidthKey, 1280);
        settings.SetInt(lumbrix::WindowPreferences::HeightKey, 720);
        settings.SetBool(lumbrix::WindowPreferences::MaximizedKey, false);
        settings.SetBool(lumbrix::WindowPreferences::FullScreenKey, false);
        auto shell = std::make_unique<lumbrix::SdlApplication>(
            audio, options, std::filesystem::temp_directory_path().string(),
            [] { return std::make_unique<bench::WindowedApplication>(); }, &lumbrix::MakeCanvasShellRenderer,
            settings);
        try {
            shell->Start();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        auto& game = static_cast<bench::WindowedApplication&>(shell->Game());
        auto frame = [&] {
            shell->PumpEvents();
            game.Update(MenuFrame);
            shell->DrawFrame();
        };
        // Past the splash's first frames, then the menu in place of it, faded in.
        for (int i = 0; i < 10; ++i)
            frame();
        game.ShowMainMenu();
        for (int i = 0; i < 120 && game.Menu() == nullptr; ++i)
            frame();
        lumbrix::MainMenu* menu = game.Menu();
        if (menu == nullptr) {
            state.SkipWithError("the main menu did not open");
            break;
        }
        // The planet centred and at rest before the timed frames.
        menu->Spinner()->SetCurrentIndex(static_cast<float>(chapter));
        for (int i = 0; i < 150; ++i)
            frame();
        for (int i = 0; i < MenuFramesPerRun; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            frame();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
        state.counters["centred"] = menu->Spinner()->CurrentIndex();
        game.OnExiting();
        shell->Dispose();
        shell.reset();
        bench::ResetGameState();
    }
    std::filesystem::current_path(previousFolder);
    if (!times.empty()) {
        // The mean, and the slow end: one frame in twenty and the slowest.
        state.counters["ms_per_frame"] = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
        std::sort(times.begin(), times.end());
        state.counters["p95_ms"] = times[times.size() * 95 / 100];
        state.counters["worst_ms"] = times.back();
    }
}

void BM_MainMenuRoseGardenSoftware(benchmark::State& state) {
    RunMenu(state, 0);
}
void BM_MainMenuGreenPlanetSoftware(benchmark::State& state) {
    RunMenu(state, 6);
}
// range(0): the second planet's name in bytes, 0 for the tables' own.
void BM_MainMenuPlanetNameSoftware(benchmark::State& state) {
    RunMenu(state, 1, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_MainMenuRoseGardenSoftware)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuPlanetNameSoftware)
    ->Arg(0)
    ->Arg(100 * 1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuGreenPlanetSoftware)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
