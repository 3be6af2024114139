// The program on copies of its folder, each with one bad file: a sound or a song that cannot be read,
// a level no one can build, a save that is no file. Each run reaches its level or its menu, exits
// cleanly and says what was wrong in one line.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace lumbrix::test::badcontent {

namespace fs = std::filesystem;

namespace {

constexpr int Level = 45; // a chapter-one level: its song is chapter1.flac
// A spoilt file must not hold the program up: each run reaches its screen within this many seconds, or
// within three times the runs' median time when the machine is so loaded that every run is slower.
constexpr double ScreenWithinSeconds = 20.0;

void WriteRandom(const fs::path& path, unsigned seed) {
    std::mt19937 bytes(seed);
    std::string text(4096, '\0');
    for (char& c : text)
        c = static_cast<char>(bytes() & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A level of one plasticine ground through the given points, with the hero above it.
std::string GroundLevel(const std::vector<std::pair<float, float>>& points) {
    std::ostringstream xml;
    xml << R"(<?xml version="1.0" encoding="utf-8"?>
<level __type__="Level">
  <items __type__="NSMutableArray">
    <__0 __type__="NSMutableDictionary">
      <children __type__="NSMutableArray">
        <__0 __type__="NSMutableDictionary">
          <points __type__="NSMutableArray">
)";
    for (std::size_t i = 0; i < points.size(); ++i)
        xml << "            <__" << i << R"( __type__="FlashPoint" x=")" << points[i].first << R"(" y=")"
            << points[i].second << "\"/>\n";
    xml << R"(          </points>
          <config __type__="NSMutableDictionary" type="plasticine" id="ground" clipType="PlasticineBodyClip"/>
        </__0>
        <__1 __type__="NSMutableDictionary" radius="0.8">
          <position __type__="FlashPoint" x="17.666667" y="10.8"/>
          <config __type__="NSMutableDictionary" type="circle" id="hero" dynamic="true" clipType="HeroBodyClip" viewType="McHeroBackView" z="5">
            <scale __type__="FlashPoint" x="0.5" y="0.5"/>
          </config>
        </__1>
      </children>
    </__0>
  </items>
  <levelProperties __type__="NSMutableDictionary" width="1066" height="640">
    <backgrounds __type__="NSMutableArray"/>
  </levelProperties>
</level>
)";
    return xml.str();
}

void PutLevel(const ProgramCopy& program, const std::string& xml) {
    const fs::path levels = program.Folder() / "Assets" / "Content" / "Levels";
    for (const char* aspect : {"", "16X9", "4X3"})
        std::ofstream(levels / aspect / ("level" + std::to_string(Level) + "iPhone.xml"), std::ios::trunc) << xml;
}

fs::path Music(const ProgramCopy& program, const char* file) {
    return program.Folder() / "Assets" / "Content" / "Music" / file;
}

fs::path GameSave(const ProgramCopy& program) {
    fs::create_directories(program.Saves());
    return program.Saves() / "lumbrix_gamesave.json";
}

// The log's lines, an entry's exception text joined to the line of its message.
std::vector<std::string> Entries(const std::string& log) {
    std::vector<std::string> entries;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const bool stamped = line.size() > 20 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                             line[4] == '-' && line[10] == 'T';
        if (stamped || entries.empty())
            entries.push_back(line);
        else
            entries.back() += "\n" + line;
    }
    return entries;
}

bool IsProblem(const std::string& entry) {
    return entry.find(" [Warning] ") != std::string::npos || entry.find(" [Error] ") != std::string::npos ||
           entry.find(" [Critical] ") != std::string::npos;
}

// The name as a whole word: "clip1" is not in "clip10.wav".
bool Mentions(const std::string& text, const std::string& name) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const bool after = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (before && after)
            return true;
    }
    return false;
}

// The time of a log entry ("2026-01-02T03:04:05.1234567+01:00").
std::optional<std::chrono::system_clock::time_point> StampOf(const std::string& entry) {
    std::tm when{};
    int fraction = 0;
    char sign = '+';
    int hours = 0;
    int minutes = 0;
    if (std::sscanf(entry.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7d%c%2d:%2d", &when.tm_year, &when.tm_mon,
                    &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &fraction, &sign, &hours,
                    &minutes) != 10)
        return std::nullopt;
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    const long offset = (sign == '-' ? -1 : 1) * (hours * 3600L + minutes * 60L);
    return std::chrono::system_clock::from_time_t(timegm(&when) - offset) +
           std::chrono::microseconds(fraction / 10);
}

struct Case {
    std::string Name;
    std::function<void(const ProgramCopy&)> Spoil;
    std::string Screen;                   // the line of the screen it reaches
    std::vector<std::string> Clear;       // what the one problem line names, all of it
    std::vector<std::string> OncePerName; // names no two problem lines may share
};

struct Outcome {
    int Exit = -1;
    std::chrono::system_clock::time_point Started;
    std::string Log;
    std::string Err;
};

// The sounds the built program has.
std::vector<std::string> WavNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMBRIX_BUILD_DIR) / "Assets"))
        if (entry.path().extension() == ".wav")
            names.push_back(entry.path().stem().string());
    return names;
}

// How long the run took to write the line of the screen it should reach.
std::optional<double> SecondsToScreen(const Case& c, const Outcome& run) {
    for (const std::string& entry : Entries(run.Log)) {
        if (entry.find(c.Screen) == std::string::npos)
            continue;
        if (const auto stamp = StampOf(entry))
            return std::chrono::duration<double>(*stamp - run.Started).count();
        return std::nullopt;
    }
    return std::nullopt;
}

void Check(const Case& c, const Outcome& run, double withinSeconds) {
    EXPECT_EQ(run.Exit, 0) << run.Err << run.Log;
    const std::vector<std::string> entries = Entries(run.Log);
    auto screen = std::find_if(entries.begin(), entries.end(),
                               [&](const std::string& e) { return e.find(c.Screen) != std::string::npos; });
    ASSERT_NE(screen, entries.end()) << run.Log;
    const auto reached = StampOf(*screen);
    ASSERT_TRUE(reached.has_value()) << *screen;
    EXPECT_LE(std::chrono::duration<double>(*reached - run.Started).count(), withinSeconds) << *screen;

    std::vector<std::string> problems;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(problems), IsProblem);
    std::string all;
    for (const std::string& problem : problems) {
        all += problem + "\n";
        EXPECT_EQ(problem.find("Unhandled exception"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("{Error}"), std::string::npos) << "a placeholder left unfilled: " << problem;
    }
    if (c.Clear.empty() && c.OncePerName.empty()) {
        EXPECT_TRUE(problems.empty()) << all;
    }
    if (!c.Clear.empty()) {
        const auto naming = std::count_if(problems.begin(), problems.end(), [&](const std::string& p) {
            return std::all_of(c.Clear.begin(), c.Clear.end(),
                               [&](const std::string& part) { return p.find(part) != std::string::npos; });
        });
        EXPECT_EQ(naming, 1) << all;
    }
    for (const std::string& name : c.OncePerName) {
        const auto naming = std::count_if(problems.begin(), problems.end(),
                                          [&](const std::string& p) { return Mentions(p, name); });
        EXPECT_LE(naming, 1) << name << " in more than one line:\n" << all;
    }
}

} // namespace

class BadContentRunTest : public ProgramDisplayTest {};

TEST_F(BadContentRunTest, EachBadFileReachesItsScreenExitsCleanlyAndSaysWhatWasWrongOnce) {
    const std::string level = "Screen: level " + std::to_string(Level);
    const std::string levelFile = "level" + std::to_string(Level) + "iPhone.xml";
    const std::vector<std::string> wavs = WavNames();
    ASSERT_FALSE(wavs.empty());
    const std::vector<Case> cases = {
        {"begin5.wav missing", [](const ProgramCopy& p) { fs::remove(Music(p, "begin5.wav")); }, level,
         {"begin5"}, {"begin5"}},
        {"begin5.wav random bytes", [](const ProgramCopy& p) { WriteRandom(Music(p, "begin5.wav"), 5); }, level,
         {"begin5"}, {"begin5"}},
        {"chapter1.flac random bytes", [](const ProgramCopy& p) { WriteRandom(Music(p, "chapter1.flac"), 1); },
         level, {"chapter1"}, {"chapter1"}},
        {"every .wav random bytes",
         [](const ProgramCopy& p) {
             unsigned seed = 100;
             for (const auto& entry : fs::recursive_directory_iterator(p.Folder() / "Assets"))
                 if (entry.path().extension() == ".wav")
                     WriteRandom(entry.path(), seed++);
         },
         level, {"begin5"}, wavs},
        // The runs share one X display and only the focused window updates, so a refused level's way
        // back to the menu waits for the focus: its one clear error line is the screen it reaches.
        {"a ground point at x = 30000",
         [](const ProgramCopy& p) { PutLevel(p, GroundLevel({{4, 10}, {30000, 10}, {30000, 2}, {4, 2}})); },
         "could not be loaded", {"could not be loaded", levelFile, "ground", "points"}, {}},
        {"a two-point ground", [](const ProgramCopy& p) { PutLevel(p, GroundLevel({{10, 10}, {11, 10}})); },
         level, {}, {}},
        {"a save linked to /dev/zero",
         [](const ProgramCopy& p) { fs::create_symlink("/dev/zero", GameSave(p)); }, level,
         {"Could not load lumbrix_gamesave.json", "not a regular file"}, {}},
        {"a FIFO save", [](const ProgramCopy& p) { ::mkfifo(GameSave(p).c_str(), 0644); }, level,
         {"Could not load lumbrix_gamesave.json", "not a regular file"}, {}},
    };

    // Sanitized runs are slow: they go side by side, a few at a time, each a few seconds of play so
    // the level's first sounds are played.
    std::vector<std::unique_ptr<ProgramCopy>> programs;
    for (const Case& c : cases) {
        programs.push_back(std::make_unique<ProgramCopy>(true));
        c.Spoil(*programs.back());
    }
    std::vector<Outcome> outcomes(cases.size());
    std::atomic<std::size_t> next{0};
    const std::string environment = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                    display_->Display();
    const std::string arguments =
        "--renderer software --level " + std::to_string(Level) + " --quit-after-frames 240";
    auto work = [&] {
        for (std::size_t i = next++; i < cases.size(); i = next++) {
            outcomes[i].Started = std::chrono::system_clock::now();
            outcomes[i].Exit = programs[i]->Run(environment, arguments);
            outcomes[i].Log = programs[i]->Log();
            outcomes[i].Err = programs[i]->Err();
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();

    // The runs go side by side, so they share the machine's load.
    std::vector<double> seconds;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (const auto taken = SecondsToScreen(cases[i], outcomes[i]))
            seconds.push_back(*taken);
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds.empty() ? 0.0 : seconds[seconds.size() / 2];
    const double within = std::max(ScreenWithinSeconds, 3.0 * median);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        Check(cases[i], outcomes[i], within);
    }
}

} // namespace lumbrix::test::badcontent
