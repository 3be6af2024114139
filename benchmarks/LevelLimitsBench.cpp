// The costliest level the builder accepts (world/builder/LevelLimits.h), headless: level 45 with a
// group of items added up to every limit at once: as many energies as a level may list, flies in one
// heap for the rest of the shapes, three grounds of about 490 pieces, two lianas of about 1,000
// samples, the hints' bound of the costliest hint and revolute joints on the heap for the rest of
// the items. BM_LevelAtLimitsBuild reads, counts and builds it; BM_LevelAtLimitsPlay plays its first
// 600 frames at 1/60 s (the heap falls apart and settles): the mean frame, the slowest, and the
// slowest after the first; BM_LevelPastLimitsRefused is level 45 with 10,000 more energies, refused
// by the count.
#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LevelLimits.h"
#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/content/FileLoader.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"

#include "platform/host/PeakMemory.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_world.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder above the one FileLoader reports; every level path below starts from it.
std::string BaseFolder() {
    return tarvel2d::FileLoader::BaseDirectory() + "..";
}

std::string Level45() {
    std::ifstream file(BaseFolder() + "/Assets/Content/Levels/level45iPhone.xml");
    // The whole file is read into one string, so the added items can be spliced into its text.
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Builds a FlashPoint element. For example, Point("scale", 1, 1) gives x="1.000000" y="1.000000",
// because std::to_string prints six decimals.
std::string Point(const std::string& tag, float x, float y) {
    return "<" + tag + " __type__=\"FlashPoint\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"/>";
}

// The items' XML, numbered from 0, as a second group of the level's items.
class Group {
public:
    void Add(const std::string& attributes, const std::string& body) {
        // Tags come from a running counter, so items are numbered __0, __1, … in the order they
        // are added, across every Add helper that shares the group.
        const std::string tag = "__" + std::to_string(count_++);
        xml_ += "<" + tag + " __type__=\"NSMutableDictionary\"" + attributes + ">" + body + "</" + tag + ">";
    }
    int Count() const { return count_; }
    // Splices the items in just before the level's closing </items>, as the children list of a
    // dictionary tagged __1, so the level's own item groups come first. A text without that tag is
    // refused with an exception.
    std::string Into(const std::string& level) const {
        const std::size_t end = level.find("</items>");
        if (end == std::string::npos)
            throw std::runtime_error("level 45 has no items");
        return level.substr(0, end) +
               "<__1 __type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">" + xml_ +
               "</children></__1>" + level.substr(end);
    }

private:
    std::string xml_;
    int count_ = 0;
};

// The config element that gives an item its type and id, with extra attributes and optional nested
// elements.
std::string Config(const std::string& type, const std::string& id, const std::string& more,
                   const std::string& inner = "") {
    return "<config __type__=\"NSMutableDictionary\" type=\"" + type + "\" id=\"" + id + "\"" + more + ">" +
           inner + "</config>";
}

void AddEnergies(Group& group, int count) {
    // Energies sit on a grid 30 wide, 1.1 units apart from (2, 2); energy 31 lands in column 1,
    // row 1, at (3.1, 3.1).
    for (int i = 0; i < count; ++i)
        group.Add(" radius=\"0.9\"",
                  Point("position", 2.0f + 1.1f * static_cast<float>(i % 30),
                        2.0f + 1.1f * static_cast<float>(i / 30)) +
                      Config("circle", "limitEnergy" + std::to_string(i),
                             " sensor=\"true\" clipType=\"EnergyBodyClip\" viewType=\"McEnergyView\" z=\"6\"",
                             Point("scale", 1.0f, 1.0f)));
}

// On the left ledge, all within a few hundredths of a unit.
constexpr float HeapX = 4.0f;
constexpr float HeapY = 14.0f;

void AddFlies(Group& group, int count) {
    // Flies lie on a 7 × 7 pattern 0.05 units apart, and i / 7 % 7 wraps after 49. Fly 49
    // therefore lands exactly on fly 0, and the whole heap stacks on itself.
    for (int i = 0; i < count; ++i)
        group.Add(" radius=\"0.5\"", Point("position", HeapX + 0.05f * static_cast<float>(i % 7),
                                           HeapY + 0.05f * static_cast<float>(i / 7 % 7)) +
                                         Config("circle", "limitFly" + std::to_string(i),
                                                " dynamic=\"true\" clipType=\"FlyBodyClip\" z=\"6\""));
}

// Squares of 90 units (about 490 pieces each), each a little off the one before.
void AddGrounds(Group& group, int count) {
    for (int i = 0; i < count; ++i) {
        // Ground i starts 0.3 units further out than the one before: ground 2 spans from (1.6,
        // 1.6) to (91.6, 91.6).
        const float a = 1.0f + 0.3f * static_cast<float>(i);
        const float b = a + 90.0f;
        group.Add("", "<points __type__=\"NSMutableArray\">" + Point("__0", a, a) + Point("__1", a, b) +
                          Point("__2", b, b) + Point("__3", b, a) + "</points>" +
                          Config("plasticine", "limitGround" + std::to_string(i),
                                 " clipType=\"PlasticineBodyClip\""));
    }
}

// Zigzags of 12 points 26 units wide (about 990 samples each).
void AddLianas(Group& group, int count) {
    for (int i = 0; i < count; ++i) {
        std::string points = "<points __type__=\"NSMutableArray\">";
        // The points alternate between x = 5 and x = 31 and climb 0.1 units each; each liana
        // starts 0.3 units above the one before.
        for (int k = 0; k < 12; ++k)
            points += Point("__" + std::to_string(k), k % 2 == 0 ? 5.0f : 31.0f,
                            10.0f + 0.1f * static_cast<float>(k) + 0.3f * static_cast<float>(i));
        group.Add("", points + "</points>" +
                          Config("liana", "limitLiana" + std::to_string(i),
                                 " clipType=\"LianaBodyClip\" width=\"5\""));
    }
}

// The hint that cost the most a frame among many objects.
void AddHints(Group& group, int count) {
    // Every hint has the same position and text, so each one costs what the costliest one does.
    for (int i = 0; i < count; ++i)
        group.Add("", Point("position", 17.7667f, 13.3333f) +
                          Config("hint", "limitHint" + std::to_string(i),
                                 " viewType=\"McSlingshotHintView\" clipType=\"SlingshotHint\"",
                                 Point("scale", 1.0f, 1.0f) +
                                     "<textData __type__=\"NSMutableDictionary\" text=\"HINT_PULL_BAND\" "
                                     "fontSize=\"28\" textAlign=\"center\">" +
                                     Point("textPosition", 0.0f, 70.0f) + Point("textSize", 190.0f, 30.0f) +
                                     "</textData>"));
}

// Each pins two bodies of the heap together.
void AddJoints(Group& group, int count) {
    // Every joint is placed at one point just inside the heap's corner.
    for (int i = 0; i < count; ++i)
        group.Add("", Point("position", HeapX + 0.1f, HeapY + 0.1f) +
                          Config("editorRevoluteJoint", "limitJoint" + std::to_string(i), ""));
}

// Counts items as the sum of the children lists of all the level's item groups, read by the
// level's own XML reader.
int64_t ItemsOf(const std::string& text) {
    std::istringstream stream(text);
    const std::shared_ptr<lumbrix::Level> level = lumbrix::LevelXmlReader::Read(stream);
    int64_t items = 0;
    for (const lumbrix::LevelValue& group : *level->Items)
        items +=
            static_cast<int64_t>(lumbrix::AsList(lumbrix::AsHashtable(group)->GetObject("children"))->size());
    return items;
}

int64_t Occurrences(const std::string& text, const std::string& word) {
    int64_t count = 0;
    // Searching again one past each match also counts overlapping matches.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

lumbrix::LevelHarness::Options OptionsFor(const std::string& file) {
    lumbrix::LevelHarness::Options options;
    options.BaseFolder = BaseFolder();
    options.File = file;
    return options;
}

// Written once into a folder of its own, under level 45's name (its chapter and place).
class LimitFiles {
public:
    // Built on the first call, which writes both files, and shared by every benchmark afterwards.
    // Initialising a function-local static happens once, even across threads.
    static const LimitFiles& Get() {
        static const LimitFiles files;
        return files;
    }
    std::string AtLimits;
    std::string PastLimits;

    ~LimitFiles() {
        // The error_code overload keeps a failed removal from throwing during exit.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    LimitFiles() {
        // The process id gives each run of the program its own folder.
        folder_ = fs::temp_directory_path() / ("lumbrix-limits-bench-" + std::to_string(getpid()));
        fs::create_directories(folder_ / "at");
        fs::create_directories(folder_ / "past");
        const std::string level = Level45();

        // What level 45 has already, from its own count.
        lumbrix::LevelHarness plain(OptionsFor(BaseFolder() + "/Assets/Content/Levels/level45iPhone.xml"));
        // The unmodified level is built first so that its builder's own shape count can be read.
        plain.Load();
        const int64_t shapes = plain.Level().Builder()->Counted().Shapes;
        // Energies fill the energy limit, less those already in the level, which are counted as
        // occurrences of their clip name in the text.
        const int energies =
            static_cast<int>(lumbrix::LevelLimits::Energies - Occurrences(level, "EnergyBodyClip"));
        // Flies take the shapes that remain once the level's own shapes and the new energies are
        // counted.
        const int flies = static_cast<int>(lumbrix::LevelLimits::Shapes - shapes - energies);
        Group group;
        AddEnergies(group, energies);
        AddFlies(group, flies);
        AddGrounds(group, 3);
        AddLianas(group, 2);
        AddHints(group, static_cast<int>(lumbrix::LevelLimits::Hints));
        // Joints fill the item limit. This has to be computed last, so that group.Count() already
        // includes every other item added above.
        AddJoints(group, static_cast<int>(lumbrix::LevelLimits::Items - ItemsOf(level) - group.Count()));
        // The grounds, lianas and hints here are fixed counts, while energies, flies and joints
        // reach their limits.
        AtLimits = Write(folder_ / "at", group.Into(level));

        Group many;
        // Energies alone, far past their limit; this file is meant to be refused.
        AddEnergies(many, 10000);
        PastLimits = Write(folder_ / "past", many.Into(level));
    }

    static std::string Write(const fs::path& folder, const std::string& text) {
        const fs::path path = folder / "level45iPhone.xml";
        // The file keeps level 45's name, because the builder takes the level's chapter and place
        // from it. The temporary stream closes and flushes at the end of the statement.
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path folder_;
};

void BM_LevelAtLimitsBuild(benchmark::State& state) {
    // Fetched before the loop, so writing the files is never timed.
    const std::string file = LimitFiles::Get().AtLimits;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<lumbrix::LevelHarness>(OptionsFor(file));
        // Only Load is timed; making and destroying the harness are not.
        state.ResumeTiming();
        try {
            harness->Load();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        // The counters are read while the timer is paused, and each iteration overwrites them, so
        // the values reported are those of the last build.
        state.PauseTiming();
        const lumbrix::LevelBuilderBase& builder = *harness->Level().Builder();
        state.counters["shapes"] = static_cast<double>(builder.Counted().Shapes);
        state.counters["pieces"] = static_cast<double>(builder.Counted().GroundPieces);
        state.counters["samples"] = static_cast<double>(builder.Counted().LianaSamples);
        state.counters["bodies"] = builder.World().World().GetBodyCount();
        state.counters["joints"] = builder.World().World().GetJointCount();
        harness.reset();
        state.ResumeTiming();
    }
    // The process's peak memory so far, which includes the level 45 build done while the files
    // were written.
    state.counters["peak_MiB"] = static_cast<double>(lumbrix::PeakMebibytes());
}
BENCHMARK(BM_LevelAtLimitsBuild)->Unit(benchmark::kMillisecond);

void BM_LevelAtLimitsPlay(benchmark::State& state) {
    constexpr int Frames = 600;
    const std::string file = LimitFiles::Get().AtLimits;
    // These gather across every iteration, so slowest is the worst frame of all runs.
    double slowest = 0.0;
    double slowestLater = 0.0; // after the first frame, which meets the heap whole
    double total = 0.0;
    int played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<lumbrix::LevelHarness>(OptionsFor(file));
        try {
            harness->Load();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        // Here building the level is untimed, and only the stepping loop counts.
        state.ResumeTiming();
        for (int frame = 0; frame < Frames; ++frame) {
            // Each frame is timed on its own clock as well, for the per-frame figures that the
            // benchmark timer cannot give.
            const auto start = std::chrono::steady_clock::now();
            harness->Step();
            harness->TakeEvents();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, ms);
            // Frame 0 is left out of slowestLater, because it meets the heap whole.
            if (frame > 0)
                slowestLater = std::max(slowestLater, ms);
            total += ms;
            ++played;
        }
        state.PauseTiming();
        harness.reset();
        state.ResumeTiming();
    }
    // The mean covers every frame of every iteration: with 3 iterations that is 1,800 frames.
    state.counters["frame_ms"] = played > 0 ? total / played : 0.0;
    state.counters["slowest_ms"] = slowest;
    state.counters["later_slowest_ms"] = slowestLater;
    state.counters["peak_MiB"] = static_cast<double>(lumbrix::PeakMebibytes());
}
// The run count is fixed at three, because each iteration plays 600 frames of the heaviest level.
BENCHMARK(BM_LevelAtLimitsPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelPastLimitsRefused(benchmark::State& state) {
    const std::string file = LimitFiles::Get().PastLimits;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<lumbrix::LevelHarness>(OptionsFor(file));
        state.ResumeTiming();
        try {
            // A Load that succeeds is the failing case here, so it is reported as an error and the
            // benchmark stops.
            harness->Load();
            state.SkipWithError("level 45 with 10,000 more energies loaded");
            return;
        } catch (const std::exception&) {
        }
        state.PauseTiming();
        harness.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(lumbrix::PeakMebibytes());
}
BENCHMARK(BM_LevelPastLimitsRefused)->Unit(benchmark::kMillisecond);

} // namespace
