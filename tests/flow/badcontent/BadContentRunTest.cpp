// The program on copies of its folder, each with one bad file: a sound or a song that cannot be read,
// a level no one can build, a save that is no file or holds values the game never writes, a picture
// that is empty, random, missing or claims to be huge, a font list naming a font that is nowhere.
// Each run reaches its level or its menu, exits cleanly and says what was wrong in one line; a
// picture's file never swells its memory.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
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
// within three times the median time of the runs beside it when the machine is so loaded that every
// run is slower (runs that overlap share whatever else the machine was doing at the time).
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

fs::path Graphics(const ProgramCopy& program, const std::string& file) {
    return program.Folder() / "Assets" / "Content" / "Graphics" / file;
}

// The picture at both scales: "menu/menu-McMenuBackground3.lz4i" and "menu/menu_x2-McMenuBackground3.lz4i".
std::vector<fs::path> BothScales(const ProgramCopy& program, const std::string& group, const std::string& page,
                                 const std::string& ending) {
    const std::string dash = page.empty() ? "" : "-" + page;
    return {Graphics(program, group + "/" + group + dash + ending),
            Graphics(program, group + "/" + group + "_x2" + dash + ending)};
}

void WriteEmpty(const fs::path& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc);
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void PutU32(std::string& out, uint32_t value) {
    for (int b = 0; b < 4; ++b)
        out += static_cast<char>((value >> (8 * b)) & 0xFF);
}

// A whole, valid packed picture of 16384 x 16384 transparent pixels in about 4 MiB: one LZ4 block of
// a literal zero, a match of the byte before it all the way, and the five literals a block ends with.
std::string HugePicture() {
    constexpr uint32_t Side = 16384;
    const uint64_t bytes = uint64_t{Side} * Side * 4;
    std::string block;
    block += static_cast<char>(0x1F); // one literal, a match of 15 + more
    block += '\0';
    block += '\x01';
    block += '\0'; // offset 1
    uint64_t more = bytes - 1 - 5 - 4 - 15;
    block.append(more / 255, static_cast<char>(0xFF));
    block += static_cast<char>(more % 255);
    block += static_cast<char>(0x50); // five literals
    block.append(5, '\0');
    std::string file = "LZ4I";
    PutU32(file, 1);
    PutU32(file, Side);
    PutU32(file, Side);
    PutU32(file, Side);
    PutU32(file, static_cast<uint32_t>(block.size()));
    return file + block;
}

// Settings of a player who has watched the intro, in a 1280 x 720 window: a plain start opens the menu.
void WatchedIntro(const ProgramCopy& program) {
    fs::create_directories(program.Saves());
    std::ofstream(program.Saves() / "lumbrix_preferences.json")
        << "{\n  \"PREFS_INTRO_WATCHED\": true,\n  \"PREFS_WINDOW_WIDTH\": 1280,\n"
           "  \"PREFS_WINDOW_HEIGHT\": 720,\n  \"PREFS_WINDOW_MAXIMIZED\": false,\n"
           "  \"PREFS_WINDOW_FULLSCREEN\": false\n}\n";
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
    std::string Screen;                   // the line of the screen it reaches (soon: it is timed)
    std::vector<std::string> Clear;       // what the one problem line names, all of it
    std::vector<std::string> OncePerName; // names no two problem lines may share
    std::string Arguments = {};           // the run's own, beside the display's; none: level 45 for a while
    bool MemoryChecked = false;           // its peak memory stays below a huge picture's pixels
    std::string Then = {};                // a line the run writes later, at its own pace
    bool OwnDisplay = false;              // it needs the focus: its run has an X server of its own
};

// A run whose peak stays below the pixels of a 16384 x 16384 picture alone never made them; a
// sanitized run of level 45 peaks near 600 MiB whatever the machine's load.
constexpr long HugePictureMiB = 1024;

std::optional<long> PeakMiB(const std::string& log) {
    const std::string mark = "Peak memory ";
    const std::size_t at = log.rfind(mark);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atol(log.c_str() + at + mark.size());
}

struct Outcome {
    int Exit = -1;
    std::chrono::system_clock::time_point Started;
    std::chrono::system_clock::time_point Ended;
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
    if (!c.Then.empty()) {
        EXPECT_NE(std::find_if(screen, entries.end(),
                               [&](const std::string& e) { return e.find(c.Then) != std::string::npos; }),
                  entries.end())
            << c.Then << " not after " << *screen << "\n" << run.Log;
    }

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
    // A plain start on the menu; the menu's first planet opened and its first level tapped, in frames
    // of 1/30 s so the taps fall on the same moments on any machine. The scripted runs spoil saves
    // and a page never shown, and shoot nothing: they draw no frame (--draw-shots-only).
    const std::string menuRun = "--renderer software --frame-time 0.0333333 --quit-after-frames 350";
    const std::string menuLevel = "--renderer software --frame-time 0.0333333 --draw-shots-only --input-script "
                                  "script.txt --quit-after-frames 400";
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

        // Pictures. The menu's background page, empty in its packed form: the PNG beside it is read.
        {"a zero-length menu page",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             for (const fs::path& page : BothScales(p, "menu", "McMenuBackground3", ".lz4i"))
                 WriteEmpty(page);
         },
         "Screen: splash", {"McMenuBackground3.lz4i", "Reading", "McMenuBackground3.png"},
         {"McMenuBackground3.lz4i"}, menuRun, false, "Screen: main menu", true},
        // Both its files random: what lies on the page is drawn as nothing, the rest of the menu is there.
        {"a random menu page",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             unsigned seed = 30;
             for (const char* ending : {".lz4i", ".png"})
                 for (const fs::path& page : BothScales(p, "menu", "McMenuBackground3", ending))
                     WriteRandom(page, seed++);
         },
         "Screen: splash", {"Could not load texture", "McMenuBackground3.lz4i", "McMenuBackground3.png"},
         {"McMenuBackground3"}, menuRun, false, "Screen: main menu", true},
        {"a menu page that is not there",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             for (const char* ending : {".lz4i", ".png"})
                 for (const fs::path& page : BothScales(p, "menu", "McMenuBackground3", ending))
                     fs::remove(page);
         },
         "Screen: splash", {"Could not load texture", "McMenuBackground3.png"}, {"McMenuBackground3"}, menuRun,
         false, "Screen: main menu", true},
        // The menu's background renamed in both its atlases: the frame asked for is not there. It
        // stands in as nothing, with one line naming the atlas and the frame.
        {"a menu frame its atlases lack",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             for (const fs::path& atlas : BothScales(p, "menu", "", ".json")) {
                 std::string text = ReadAll(atlas);
                 const std::string key = "\"McMenuBackground3.png\"";
                 const std::size_t at = text.find(key);
                 ASSERT_NE(at, std::string::npos) << atlas;
                 text.replace(at, key.size(), "\"McMenuBackgroundRenamed.png\"");
                 WriteText(atlas, text);
             }
         },
         "Screen: splash", {"No frame McMenuBackground3 in", "menu/menu"}, {"McMenuBackground3"}, menuRun, false,
         "Screen: main menu", true},
        // A font list whose default entry names a font that is nowhere: the DejaVu Sans beside it
        // stands in, the menu shows, and one line names the missing file.
        {"a font list naming a missing default font",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             const fs::path list = p.Folder() / "Assets" / "Content" / "fonts" / "fonts.json";
             std::string text = ReadAll(list);
             const std::string key = "\"DejaVuSans.ttf\"";
             const std::size_t at = text.find(key);
             ASSERT_NE(at, std::string::npos) << list;
             text.replace(at, key.size(), "\"LumbrixGoneSans.ttf\"");
             WriteText(list, text);
         },
         "Screen: splash", {"LumbrixGoneSans.ttf", "is missing", "DejaVuSans.ttf"}, {"LumbrixGoneSans.ttf"}, menuRun,
         false, "Screen: main menu", true},
        // A hint page level 45 never shows, empty: the level plays its solution to the end.
        {"a zero-length unused hint page",
         [](const ProgramCopy& p) {
             for (const fs::path& page : BothScales(p, "chapter1", "McFlyHintView", ".lz4i"))
                 WriteEmpty(page);
             p.Script("coords level\n" + ReadAll(fs::path(LUMBRIX_BUILD_DIR) / "Solutions" / "16X9" /
                                                 ("level" + std::to_string(Level) + ".touches")));
         },
         level, {"McFlyHintView.lz4i"}, {"McFlyHintView"},
         "--renderer software --frame-time 0.016666668 --level " + std::to_string(Level) +
             " --draw-shots-only --input-script script.txt --quit-after-frames 420",
         false, "Finished level " + std::to_string(Level), true},
        // Packed pictures that claim 16384 x 16384: refused unread, the PNG beside each is read.
        {"a 16384 x 16384 sky page",
         [](const ProgramCopy& p) {
             for (const fs::path& page : BothScales(p, "chapter1", "McBackgroundSkyContent", ".lz4i"))
                 WriteText(page, HugePicture());
         },
         level, {"McBackgroundSkyContent.lz4i", "16384x16384 where its atlas declares"},
         {"McBackgroundSkyContent"}, {}, true},
        {"a 16384 x 16384 common atlas",
         [](const ProgramCopy& p) {
             for (const fs::path& page : BothScales(p, "common", "", ".lz4i"))
                 WriteText(page, HugePicture());
         },
         level, {"common", ".lz4i", "16384x16384 where its atlas declares"}, {}, {}, true},

        // Saves with values the game never writes: the first planet, which needs no stars, stays
        // open, and its first level is played from the menu.
        {"a save with -7 stars",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             p.PutSample(1091, 0);
             WriteText(GameSave(p), R"({"SCORE_0_0": 100, "STARS_0_0": 1, "SCORE_0_1": 100, "STARS_0_1": -7})");
             p.Script("300:key:enter\n350:315,159:tap\n");
         },
         "Screen: splash", {"lumbrix_gamesave.json", "STARS_0_1", "-7", "set aside"}, {}, menuLevel, false,
         "Screen: level 0", true},
        {"a save with 2147483647 stars",
         [](const ProgramCopy& p) {
             WatchedIntro(p);
             p.PutSample(1091, 0);
             WriteText(GameSave(p),
                       R"({"SCORE_0_0": 100, "STARS_0_0": 3, "SCORE_0_1": 100, "STARS_0_1": 2147483647})");
             p.Script("300:key:enter\n350:315,159:tap\n");
         },
         "Screen: splash", {"lumbrix_gamesave.json", "STARS_0_1", "2147483647", "set aside"}, {}, menuLevel,
         false, "Screen: level 0", true},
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
            // The shared display gives its focus to one window at a time; the others' screens wait.
            std::unique_ptr<XvfbDisplay> own;
            std::string runEnvironment = environment;
            if (cases[i].OwnDisplay) {
                own = std::make_unique<XvfbDisplay>("1280x720x24");
                if (!own->Running()) {
                    outcomes[i].Err = "no X server of its own: " + own->Problem();
                    continue;
                }
                runEnvironment = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
                                 own->Display();
            }
            outcomes[i].Started = std::chrono::system_clock::now();
            outcomes[i].Exit =
                programs[i]->Run(runEnvironment, cases[i].Arguments.empty() ? arguments : cases[i].Arguments);
            outcomes[i].Ended = std::chrono::system_clock::now();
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

    // The runs go side by side; each is held to the runs that overlapped it, itself included.
    auto within = [&](std::size_t i) {
        std::vector<double> seconds;
        for (std::size_t j = 0; j < cases.size(); ++j) {
            if (outcomes[j].Started >= outcomes[i].Ended || outcomes[i].Started >= outcomes[j].Ended)
                continue;
            if (const auto taken = SecondsToScreen(cases[j], outcomes[j]))
                seconds.push_back(*taken);
        }
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds.empty() ? 0.0 : seconds[seconds.size() / 2];
        return std::max(ScreenWithinSeconds, 3.0 * median);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        Check(cases[i], outcomes[i], within(i));
        if (cases[i].MemoryChecked) {
            const std::optional<long> peak = PeakMiB(outcomes[i].Log);
            ASSERT_TRUE(peak.has_value()) << outcomes[i].Log;
            EXPECT_LT(*peak, HugePictureMiB);
        }
    }
}

} // namespace lumbrix::test::badcontent
