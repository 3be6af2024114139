#pragma once

// docs/LEVELS.md: one row per pack level, made from its source, its solution and its replay.

#include "tests/level/pack/PackLevels.h"
#include "world/BodyClipFactory.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

namespace lumbrix::test::pack {

inline fs::path LevelsDocPath() {
    return fs::path(LUMBRIX_SOURCE_DIR) / "docs" / "LEVELS.md";
}

struct DocItems {
    std::set<std::string> Mechanics;
    int Interactive = 0;
};

// The mechanics a source uses (each kind's word in its record) and its count of interactive objects
// (items of a kind a finger takes). A kind the game does not know is an error, not a quiet "not
// interactive".
inline DocItems DocItemsOf(const std::string& source) {
    DocItems items;
    static const std::regex clipType(R"re(clipType="([A-Za-z0-9_]+)")re");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), clipType); it != std::sregex_iterator();
         ++it) {
        const std::string type = (*it)[1];
        if (type == "HeroBodyClip")
            continue;
        const BodyClipFactory::Kind* kind = BodyClipFactory::KindOf(type);
        if (kind == nullptr)
            throw std::invalid_argument("The level names a kind the game does not know: " + type + ".");
        items.Mechanics.insert(kind->Word);
        items.Interactive += kind->FingerTakes ? 1 : 0;
    }
    return items;
}

// Fingers put down in a solution.
inline int DocSolutionTouches(const std::string& solution) {
    std::istringstream lines(solution);
    int touches = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(":begin") != std::string::npos && line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] != '#')
            ++touches;
    return touches;
}

// "0-0", "final".
inline std::string DocPlace(int file) {
    if (file == LevelTable::FinalLevelFile)
        return "final";
    const LevelPosition place = LevelTable::GetLevelPosition(file);
    return std::to_string(place.Chapter) + "-" + std::to_string(place.Level);
}

// The sentence of a source's "<!-- idea: ... -->" comment, on one line (empty when it has none).
inline std::string DocIdea(const std::string& source) {
    static const std::regex idea(R"re(<!--\s*idea:\s*([\s\S]*?)\s*-->)re");
    std::smatch match;
    if (!std::regex_search(source, match, idea))
        return {};
    std::string text;
    bool space = false;
    for (const char c : std::string(match[1])) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !text.empty();
            continue;
        }
        if (space)
            text += ' ';
        space = false;
        text += c == '|' ? '/' : c; // a bar would split the table's cell
    }
    return text;
}

// "| place | file | idea | mechanics | interactive objects | solution touches | solution time (s) | stars |"
inline std::string DocRow(int file, const PackReplay& replay) {
    const std::string source = ReadAll(PackSource(file));
    const DocItems items = DocItemsOf(source);
    std::string mechanics;
    for (const std::string& name : items.Mechanics)
        mechanics += (mechanics.empty() ? "" : ", ") + name;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", replay.Time);
    const std::string stars = file == LevelTable::FinalLevelFile ? "-" : std::to_string(replay.Stars);
    return "| " + DocPlace(file) + " | " + std::to_string(file) + " | " + DocIdea(source) + " | " + mechanics + " | " +
           std::to_string(items.Interactive) + " | " +
           std::to_string(DocSolutionTouches(ReadAll(PackSolution(file)))) + " | " + time + " | " + stars +
           " |";
}

// A pack row of the doc: its place is "chapter-slot" or "final" (the chapters' table has numbers).
inline const std::regex& DocPackRow() {
    static const std::regex row(R"(\| (?:\d+-\d+|final) \| (\d+) \|.*)");
    return row;
}

// The doc's row for a file, or empty.
inline std::string DocRowInFile(int file) {
    std::istringstream lines(ReadAll(LevelsDocPath()));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, DocPackRow()) && std::stoi(match[1]) == file)
            return line;
    }
    return {};
}

// The file numbers of the doc's rows, in order.
inline std::vector<int> DocFiles() {
    std::vector<int> files;
    std::istringstream lines(ReadAll(LevelsDocPath()));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, DocPackRow()))
            files.push_back(std::stoi(match[1]));
    }
    return files;
}

// A chapter's curve, from its sources and solutions in table order: its solution touches and the
// kinds of interactive object each level has (a kind is an action of its own: a rope is dragged, a
// spring aimed, a balloon linked), and the mechanics it shows first in the pack.
struct DocChapter {
    int Chapter = 0;
    std::vector<int> Files;
    std::vector<int> Touches;
    std::vector<int> Kinds;
    std::set<std::string> New;
};

inline int DocInteractiveKinds(const DocItems& items) {
    std::set<std::string> words;
    for (const BodyClipFactory::Kind& kind : BodyClipFactory::Kinds())
        if (kind.FingerTakes && items.Mechanics.contains(kind.Word))
            words.insert(kind.Word);
    return static_cast<int>(words.size());
}

inline double DocMedian(std::vector<int> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

inline std::vector<DocChapter> DocChapters() {
    std::vector<DocChapter> chapters;
    std::set<std::string> seen;
    for (const int file : PresentPackFiles()) {
        if (file == LevelTable::FinalLevelFile)
            continue;
        const int chapter = LevelTable::GetLevelPosition(file).Chapter;
        if (chapters.empty() || chapters.back().Chapter != chapter)
            chapters.push_back({chapter, {}, {}, {}, {}});
        DocChapter& at = chapters.back();
        const DocItems items = DocItemsOf(ReadAll(PackSource(file)));
        at.Files.push_back(file);
        at.Touches.push_back(DocSolutionTouches(ReadAll(PackSolution(file))));
        at.Kinds.push_back(DocInteractiveKinds(items));
        for (const std::string& mechanic : items.Mechanics)
            if (seen.insert(mechanic).second && mechanic.rfind("hint ", 0) != 0)
                at.New.insert(mechanic);
    }
    return chapters;
}

inline std::string DocNumber(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// "## The chapters" and its table, as docs/LEVELS.md ends.
inline std::string DocChapterSection() {
    std::string text =
        "## The chapters\n\n"
        "The curve, from the sources and solutions: the mechanics each chapter shows first, the median\n"
        "of its levels' solution touches and of their kinds of interactive object (each kind an action of\n"
        "its own), and the touches of its last five levels. `ctest -L level-packchecks` holds the medians\n"
        "from falling from one chapter to the next, the last five to three touches on two kinds, and the\n"
        "one-touch levels of every chapter after the first to half the first chapter's.\n\n"
        "| chapter | levels | shows first | median touches | median kinds | last five: touches |\n"
        "|---|---|---|---|---|---|\n";
    for (const DocChapter& chapter : DocChapters()) {
        std::string shown;
        for (const std::string& mechanic : chapter.New)
            shown += (shown.empty() ? "" : ", ") + mechanic;
        std::string lastFive;
        for (std::size_t i = chapter.Touches.size() > 5 ? chapter.Touches.size() - 5 : 0; i < chapter.Touches.size(); ++i)
            lastFive += (lastFive.empty() ? "" : ", ") + std::to_string(chapter.Touches[i]);
        text += "| " + std::to_string(chapter.Chapter) + " | " + std::to_string(chapter.Files.size()) + " | " + shown +
                " | " + DocNumber(DocMedian(chapter.Touches)) + " | " + DocNumber(DocMedian(chapter.Kinds)) + " | " +
                lastFive + " |\n";
    }
    return text;
}

// The last section of the doc, the figures of scripts/slips-survey.sh (measured outside the tests,
// in an hour of CPU): the doc's writer keeps it as it is.
inline constexpr const char* DocSurveyHeading = "## Slips on seeds the checks never play";

// The doc's survey section, from its heading to the end; empty when it has none.
inline std::string DocSurveySectionInFile() {
    const std::string text = ReadAll(LevelsDocPath());
    const std::size_t at = text.find(DocSurveyHeading);
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The doc's text from "## The chapters" on, up to the blank line before the survey section.
inline std::string DocChapterSectionInFile() {
    const std::string text = ReadAll(LevelsDocPath());
    const std::size_t at = text.find("## The chapters");
    if (at == std::string::npos)
        return std::string();
    const std::size_t survey = text.find(DocSurveyHeading, at);
    return survey == std::string::npos ? text.substr(at) : text.substr(at, survey - 1 - at);
}

} // namespace lumbrix::test::pack
