/*
 * Drives the game for the screen tests. A session owns a virtual X display of its own size.
 * Prepare makes a program copy per run, with preferences, progress, sample and script. Play runs
 * those copies in turn on that display. PlayOne reads the shot lines back from each script and
 * loads each shot with its tree into the screens by name. Every problem is recorded in the
 * failures rather than thrown. Prepare has to finish for every session before PlaySideBySide
 * starts them on threads.
 */
#include "tests/flow/screens/ScreenSession.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>
#include <thread>

namespace lumbrix::test::screens {

namespace fs = std::filesystem;

// The display size takes the form "WxHx24", a 24-bit screen. kept_ falls back to the size text,
// for example "1280x720".
ScreenSession::ScreenSession(int width, int height, std::string kept)
    : width_(width), height_(height),
      kept_(kept.empty() ? std::to_string(width) + "x" + std::to_string(height) : kept),
      // A screen of the window's size, as a player's full screen: the game chooses its art and its
      // layout by the size it starts at, which follows the screen's.
      display_(std::make_unique<XvfbDisplay>(std::to_string(width) + "x" + std::to_string(height) + "x24")) {}

// Both lines use the same frame and name, so the shot and tree come from one frame. Take(30,
// "menu") gives "30:shot:menu.png" and "30:tree:menu.json".
std::string ScreenSession::Take(int frame, const std::string& name) {
    const std::string at = std::to_string(frame);
    return at + ":shot:" + name + ".png\n" + at + ":tree:" + name + ".json\n";
}

// The preferences open the window at the session's size, neither maximized nor fullscreen. A run
// the progress probe refuses goes into neither runs_ nor programs_, which keeps the two vectors
// index for index for Play.
void ScreenSession::Prepare(const std::vector<ScreenRun>& runs) {
    for (const ScreenRun& run : runs) {
        auto program = std::make_unique<ProgramCopy>(true);
        fs::create_directories(program->Saves());
        std::ofstream(program->Saves() / "lumbrix_preferences.json")
            << "{\n  \"PREFS_INTRO_WATCHED\": " << (run.IntroWatched ? "true" : "false")
            << ",\n  \"PREFS_WINDOW_WIDTH\": " << width_ << ",\n  \"PREFS_WINDOW_HEIGHT\": " << height_
            << ",\n  \"PREFS_WINDOW_MAXIMIZED\": false,\n  \"PREFS_WINDOW_FULLSCREEN\": false\n}\n";
        if (!run.Progress.empty() && program->Progress(run.Progress) != 0) {
            failures_.push_back(run.Name + " at " + Size() + ": the progress probe refused '" + run.Progress +
                                "'");
            continue;
        }
        if (run.Sample != 0)
            program->PutSample(run.Sample, run.SampleNumber);
        program->Script(run.Script);
        runs_.push_back(run);
        programs_.push_back(std::move(program));
    }
}

// Cells keep the window's proportions: 1280x720 gives 512x288 cells. Rows round up, with 4-pixel
// black gaps between cells. Six screens give 2 rows and a sheet of 2060x580. The cell index
// advances past a missing screen, leaving its cell blank.
bool ScreenSession::SaveSheet(const std::vector<std::string>& order, const fs::path& file) const {
    const int cellWidth = 512;
    const int cellHeight = cellWidth * height_ / width_;
    const int columns = 4;
    const int rows = static_cast<int>((order.size() + columns - 1) / columns);
    ScreenPicture sheet(columns * cellWidth + (columns - 1) * 4, rows * cellHeight + (rows - 1) * 4);
    int at = 0;
    for (const std::string& name : order) {
        const auto found = screens_.find(name);
        if (found != screens_.end() && !found->second.Shot.Empty())
            sheet.Paste(found->second.Shot.Scaled(cellWidth, cellHeight), (at % columns) * (cellWidth + 4),
                        (at / columns) * (cellHeight + 4));
        ++at;
    }
    return sheet.Save(file);
}

// This relies on runs_[i] having been prepared as programs_[i].
void ScreenSession::Play() {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        PlayOne(runs_[i], *programs_[i]);
}

// Each thread plays one session on that session's own display. All threads are joined here, so the
// sessions only have to outlive this call.
void ScreenSession::PlaySideBySide(const std::vector<std::unique_ptr<ScreenSession>>& sessions) {
    std::vector<std::thread> threads;
    for (const std::unique_ptr<ScreenSession>& session : sessions)
        threads.emplace_back([playing = session.get()] { playing->Play(); });
    for (std::thread& thread : threads)
        thread.join();
}

// The environment fixes the locale, the X11 video driver and silent audio, and turns off leak
// detection. The log is taken before the exit code is checked, so a failed run keeps its log.
void ScreenSession::PlayOne(const ScreenRun& run, const ProgramCopy& program) {
    const std::string where = run.Name + " at " + Size() + ": ";
    const fs::path script = program.Folder() / "script.txt";
    const int code =
        program.Run("LC_ALL=" + run.Locale + " LANG=" + run.Locale +
                        " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                        display_->Display(),
                    run.Arguments + (run.DrawEveryFrame ? "" : " --draw-shots-only") + " --input-script " +
                        script.string() + " --quit-after-frames " +
                        std::to_string(run.Frames));
    logs_[run.Name] = program.Log();
    if (code != 0) {
        failures_.push_back(where + "the program exited with " + std::to_string(code) + ": " + program.Err());
        return;
    }
    // The expected words may appear on either stderr or stdout.
    if (!run.Expect.empty() && (program.Err() + program.Out()).find(run.Expect) == std::string::npos)
        failures_.push_back(where + "the run never wrote \"" + run.Expect + "\"");
    // Every screen the script shoots.
    static const std::regex shot(R"(\d+:shot:(.+)\.png)");
    std::istringstream lines(run.Script);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch found;
        if (!std::regex_match(line, found, shot))
            continue;
        const std::string name = found[1];
        // Kept for a person to look at: build/screens/<size, or the session's folder>/<name>.png and .json.
        const fs::path kept = fs::path(LUMBRIX_BUILD_DIR) / "screens" / kept_;
        fs::create_directories(kept);
        for (const char* extension : {".png", ".json"}) {
            std::error_code ignored;
            fs::copy_file(program.Folder() / (name + extension), kept / (name + extension),
                          fs::copy_options::overwrite_existing, ignored);
        }
        // The screen is stored even when empty or the wrong size, and SaveSheet skips empty shots.
        // A name shot twice keeps the later one.
        Screen screen{ScreenPicture::Load(program.Folder() / (name + ".png")),
                      ScreenTree::Load(program.Folder() / (name + ".json"))};
        if (screen.Shot.Empty())
            failures_.push_back(where + "no picture of " + name);
        else if (screen.Shot.Width() != width_ || screen.Shot.Height() != height_)
            failures_.push_back(where + name + " is " + std::to_string(screen.Shot.Width()) + "x" +
                                std::to_string(screen.Shot.Height()) + ", not the window's size");
        if (!screen.Tree.Error().empty())
            failures_.push_back(where + screen.Tree.Error());
        screens_[name] = std::move(screen);
    }
}

} // namespace lumbrix::test::screens
