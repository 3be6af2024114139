#pragma once

// docs/LEVELS.md: one row per pack level, made from its source, its solution and its replay.

#include "tests/level/pack/PackLevels.h"

#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace lumbrix::test::pack {

inline fs::path LevelsDocPath() {
    return fs::path(LUMBRIX_SOURCE_DIR) / "docs" / "LEVELS.md";
}

// What the player does with each kind of object, by class; interactive ones take touches.
struct DocMechanic {
    const char* Name;
    bool Interactive;
};

inline const std::map<std::string, DocMechanic>& DocMechanics() {
    static const std::map<std::string, DocMechanic> mechanics{
        {"SnotBodyClip", {"rope", true}},
        {"StrongSnotBodyClip", {"strong rope", true}},
        {"BackSnotBodyClip", {"rope creature", true}},
        {"SnotPoint", {"rope point", false}},
        {"PlasticineBodyClip", {"plasticine", true}},
        {"TrampolineBodyClip", {"trampoline", true}},
        {"SpringBodyClip", {"spring", true}},
        {"MovableSpringBodyClip", {"movable spring", true}},
        {"JoinableSpringBodyClip", {"joinable spring", true}},
        {"RotatableSpringBodyClip", {"rotatable spring", true}},
        {"SuckerBodyClip", {"sucker", true}},
        {"SpringSuckerBodyClip", {"spring sucker", true}},
        {"DragableBodyClip", {"rail", true}},
        {"RoundDragBodyClip", {"round drag", true}},
        {"RotatorBodyClip", {"rotator", true}},
        {"BaloonBodyClip", {"balloon", true}},
        {"StickyBodyClip", {"sticky block", false}},
        {"TeleportBodyClip", {"teleport", false}},
        {"SimpleSpikesBodyClip", {"spikes", false}},
        {"SpikesFlowerBodyClip", {"carnivorous flower", false}},
        {"DestroyOnHitClip", {"breakable block", false}},
        {"StoneBodyClip", {"stone", false}},
        {"KaktusBodyClip", {"cactus", false}},
        {"FlyBodyClip", {"fly", false}},
        {"LianaBodyClip", {"liana", false}},
        {"LeafBodyClip", {"leaves", false}},
        {"EnergyBodyClip", {"energy", false}},
        {"EndLevelBodyClip", {"exit", false}},
        {"EndLastLevelBodyClip", {"last exit", false}},
        {"RoseBodyClip", {"rose", false}},
        {"EndRoseBodyClip", {"ending", false}},
        {"EndHeroBodyClip", {"ending", false}},
    };
    return mechanics;
}

struct DocItems {
    std::set<std::string> Mechanics;
    int Interactive = 0;
};

// The mechanics a source uses and its count of interactive objects (items of an interactive class).
inline DocItems DocItemsOf(const std::string& source) {
    DocItems items;
    static const std::regex clipType(R"re(clipType="([A-Za-z0-9_]+)")re");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), clipType); it != std::sregex_iterator();
         ++it) {
        const std::string type = (*it)[1];
        if (type == "HeroBodyClip")
            continue;
        const auto found = DocMechanics().find(type);
        if (found != DocMechanics().end()) {
            items.Mechanics.insert(found->second.Name);
            items.Interactive += found->second.Interactive ? 1 : 0;
        } else if (type.size() > 4 && type.ends_with("Hint")) {
            items.Mechanics.insert("hint " + type.substr(0, type.size() - 4));
        } else {
            items.Mechanics.insert(type);
        }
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
    if (file == LevelsMenu::FinalLevelFile)
        return "final";
    const LevelPosition place = LevelsMenu::GetLevelPosition(file);
    return std::to_string(place.Chapter) + "-" + std::to_string(place.Level);
}

// "| place | file | mechanics | interactive objects | solution touches | solution time (s) | stars |"
inline std::string DocRow(int file, const PackReplay& replay) {
    const DocItems items = DocItemsOf(ReadAll(PackSource(file)));
    std::string mechanics;
    for (const std::string& name : items.Mechanics)
        mechanics += (mechanics.empty() ? "" : ", ") + name;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", replay.Time);
    const std::string stars = file == LevelsMenu::FinalLevelFile ? "-" : std::to_string(replay.Stars);
    return "| " + DocPlace(file) + " | " + std::to_string(file) + " | " + mechanics + " | " +
           std::to_string(items.Interactive) + " | " +
           std::to_string(DocSolutionTouches(ReadAll(PackSolution(file)))) + " | " + time + " | " + stars +
           " |";
}

// The doc's row for a file, or empty.
inline std::string DocRowInFile(int file) {
    std::istringstream lines(ReadAll(LevelsDocPath()));
    const std::string key = " | " + std::to_string(file) + " | ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("| ", 0) == 0 && line.find(key) != std::string::npos &&
            line.find(key) == line.find(" | "))
            return line;
    return {};
}

// The file numbers of the doc's rows, in order.
inline std::vector<int> DocFiles() {
    std::vector<int> files;
    std::istringstream lines(ReadAll(LevelsDocPath()));
    static const std::regex row(R"(\| [^|]+ \| (\d+) \|.*)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            files.push_back(std::stoi(match[1]));
    }
    return files;
}

} // namespace lumbrix::test::pack
