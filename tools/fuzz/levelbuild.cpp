// Level building: the input is a level file, played by the headless level harness that levelrun
// uses (the running level on a game that draws and plays nothing, with the generated content), so
// every item is built with its views, objects and physics, and a built level steps a few frames.
// Bad items must fail the load with an error of a documented kind, never abort or hang. The level
// is a sample of the chapter the input's size picks, or level 0 or the final level. At its end the
// target prints how many inputs were built and stepped.
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "game/Kinds.h"
#include "game/headless/LevelHarness.h"
#include "tools/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace lumbrix;
using namespace tarvel2d;

namespace {

struct Counts {
    long Inputs = 0;
    long Unread = 0;
    long Refused = 0;
    long Stepped = 0;
};

Counts counts;

void PrintCounts() {
    std::fprintf(stderr,
                 "fuzz stats: levelbuild: %ld inputs, %ld built and stepped, %ld refused by the builder, "
                 "%ld not read as a level\n",
                 counts.Inputs, counts.Stepped, counts.Refused, counts.Unread);
}

// The folder whose Assets/Content holds the generated content: this build's, else the one
// scripts/fuzz.sh takes the seeds from.
std::string ContentBuild() {
    for (const char* folder : {LUMBRIX_FUZZ_BUILD_DIR, LUMBRIX_FUZZ_SOURCE_DIR "/build-asan",
                               LUMBRIX_FUZZ_SOURCE_DIR "/build"}) {
        std::error_code error;
        if (std::filesystem::exists(std::string(folder) + "/Assets/Content/Graphics/.contentgen.stamp", error))
            return folder;
    }
    std::fprintf(stderr, "fuzz_levelbuild: no generated content in %s, build-asan or build; build the "
                         "content target first\n",
                 LUMBRIX_FUZZ_BUILD_DIR);
    std::exit(2);
}

const std::string& ContentFolder() {
    static const std::string folder = ContentBuild();
    return folder;
}

// The file name the level is played as: it picks the level's place and chapter.
std::string FileName(size_t size) {
    switch (size % 9) {
    case 7:
        return "level0iPhone.xml";
    case 8:
        return "level169iPhone.xml";
    default:
        return "level" + std::to_string(1000 + 100 * (size % 9)) + "iPhone.xml";
    }
}

constexpr int Frames = 5;

// The spans of the attribute values ('="' to the next '"').
std::vector<std::pair<size_t, size_t>> Values(const uint8_t* data, size_t size) {
    std::vector<std::pair<size_t, size_t>> values;
    for (size_t i = 1; i + 1 < size; ++i) {
        if (data[i - 1] != '=' || data[i] != '"')
            continue;
        size_t end = i + 1;
        while (end < size && data[end] != '"' && data[end] != '<')
            ++end;
        // The element kinds stay: a level with an unknown kind does not read.
        const bool kind = i >= 9 && std::memcmp(data + i - 9, "__type__=", 9) == 0;
        if (end < size && data[end] == '"' && !kind)
            values.emplace_back(i + 1, end - i - 1);
        i = end;
    }
    return values;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// One mutation in eight changes the input anywhere; the others change one attribute value only, so
// the level still reads and its numbers, names and types reach the builder (the reader has its own
// target, levels).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const std::vector<std::pair<size_t, size_t>> values = Values(data, size);
    if (seed % 8 == 0 || values.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    const auto [at, length] = values[(seed / 8) % values.size()];
    constexpr size_t Most = 48;
    uint8_t value[Most];
    const size_t kept = std::min(length, Most);
    std::memcpy(value, data + at, kept);
    size_t changed = 0;
    char* numberEnd = nullptr;
    const std::string text(reinterpret_cast<const char*>(value), kept);
    const double number = std::strtod(text.c_str(), &numberEnd);
    if (kept > 0 && numberEnd == text.c_str() + kept) {
        // A number stays a number: far, tiny, negative, scaled or nudged.
        const double choices[] = {0.0, -1.0, 30000.0, 1e9, -1e9, 1e-7, number * 10.0, number / 10.0,
                                  -number, number + 0.5, number - 0.5, number * 1000.0};
        const double chosen = choices[(seed / 8 / values.size()) % std::size(choices)];
        changed = static_cast<size_t>(std::snprintf(reinterpret_cast<char*>(value), Most, "%g", chosen));
    } else {
        changed = LLVMFuzzerMutate(value, kept, Most);
    }
    for (size_t i = 0; i < changed; ++i) {
        if (value[i] == '"' || value[i] == '<' || value[i] == '&')
            value[i] = '0';
    }
    if (size - length + changed > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memmove(data + at + changed, data + at + length, size - at - length);
    std::memcpy(data + at, value, changed);
    return size - length + changed;
}

// One harness for the run: its game keeps the content it loaded, as the game does from level to
// level, so an input costs its build and steps only. It lives until the process ends.
LevelHarness& Harness() {
    static LevelHarness* const harness = [] {
        LevelHarness::Options options;
        options.File = FileName(0);
        options.BaseFolder = ContentFolder();
        return new LevelHarness(options);
    }();
    return *harness;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumbrix::RegisterKinds();
    Harness();
    std::atexit(PrintCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ++counts.Inputs;
    std::shared_ptr<Level> level;
    const bool unread =
        fuzz::Refused<InvalidDataException, FormatException, OverflowException, IndexOutOfRangeException>(
            [&] {
                std::istringstream stream{std::string(fuzz::AsText(data, size))};
                level = LevelXmlReader::Read(stream);
            });
    if (unread) {
        ++counts.Unread;
        // Kept out of the corpus: what does not read cannot reach the builder.
        return -1;
    }

    LevelHarness& harness = Harness();
    const bool refused =
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, InvalidCastException,
                      InvalidDataException, FormatException, OverflowException, IndexOutOfRangeException>(
            [&] {
                try {
                    harness.Load(level, FileName(size));
                } catch (const std::exception& error) {
                    fuzz::Check(LevelFileError::FileOf(error) != nullptr,
                                std::string("a build error does not name its file: ") + error.what());
                    throw;
                }
            });
    if (refused) {
        fuzz::Check(harness.Level().Builder() == nullptr, "a failed build stayed the current one");
        ++counts.Refused;
        return 0;
    }
    for (int frame = 0; frame < Frames; ++frame)
        harness.Step();
    ++counts.Stepped;
    return 0;
}
