// The titles a player reads, in every language of the tables at 1024 x 576: the intro's title lines,
// every planet's title in the menu and the level-complete view's title and record badge, shot with
// their node trees. Each title is the language's own line of its table, lies in its place (the game
// area, the panel, the badge; clear of the stars and of other texts) and stands out from the pixels
// around it (3 : 1 at least). One contact sheet a language is written as build/titles-<code>.png.

#include "tests/flow/screens/ScreenChecks.h"
#include "tests/flow/screens/ScreenSession.h"
#include "tests/flow/screens/TableTexts.h"
#include "tests/support/Needs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace lumbrix::test::screens {

namespace {

const std::string TitlesFrameTime = "--frame-time 0.0333333";
// What a title needs against what is around it.
constexpr double TitleContrast = 3.0;
constexpr int Planets = 7;

// The languages of the tables beside the generator: the default table is English.
struct TitlesLanguage {
    std::string Code;
    std::string Locale;
    std::filesystem::path Table;
};

std::vector<TitlesLanguage> TitlesLanguages() {
    const std::filesystem::path folder = std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "contentgen" / "text";
    std::vector<TitlesLanguage> languages{{"en", "C.UTF-8", folder / "values.xml"}};
    static const std::regex named(R"(values\.([a-z]+)\.xml)");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::smatch found;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, found, named))
            continue;
        std::string region = found[1];
        std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::toupper(c); });
        languages.push_back({found[1], std::string(found[1]) + "_" + region + ".UTF-8", entry.path()});
    }
    std::sort(languages.begin() + 1, languages.end(),
              [](const TitlesLanguage& a, const TitlesLanguage& b) { return a.Code < b.Code; });
    return languages;
}

// The table's text of the key; a failure naming the key when the table lacks it.
std::string TitlesText(const std::map<std::string, std::string>& table, const std::string& key) {
    const auto found = table.find(key);
    if (found == table.end()) {
        ADD_FAILURE() << "the table has no " << key;
        return "(no " + key + ")";
    }
    return found->second;
}

std::vector<std::string> TitlesLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The intro's title lines by their shots: each shot while its line is shown in full.
const std::vector<std::pair<std::string, std::string>> IntroTitles = {
    {"directed", "INTRO_DIRECTED"}, {"graphics", "INTRO_GRAPHICS"}, {"music", "INTRO_MUSIC"}};

std::vector<ScreenRun> TitlesRuns(const TitlesLanguage& language) {
    using S = ScreenSession;
    std::vector<ScreenRun> runs;
    // A first start: back skips the splash; the first level's intro shows its three title lines, then
    // the engine's line.
    runs.push_back({"intro", false, "", TitlesFrameTime,
                    "80:key:back\n" + S::Take(300, "directed") + S::Take(400, "graphics") + S::Take(512, "music") +
                        S::Take(626, "inspired"),
                    627});
    // The menu on each planet in turn, every title shot once its planet and background have come to
    // rest.
    std::string planets = "3:key:back\n20:key:back\n" + S::Take(190, "planet0");
    for (int i = 1; i < Planets; ++i) {
        const int turn = 195 + 70 * (i - 1);
        planets += std::to_string(turn) + ":key:right\n" + S::Take(turn + 65, "planet" + std::to_string(i));
    }
    runs.push_back({"planets", true, "complete chapter:0 3 10 unlock 1", TitlesFrameTime, planets,
                    195 + 70 * (Planets - 2) + 66});
    // Level 45 played through by its recorded solution with three stars, beating a saved one-star
    // record: the level-complete view with its title and the record badge.
    std::ifstream touches(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" / "level45.touches");
    std::string solution = "coords level\n";
    for (std::string line; std::getline(touches, line);) {
        if (!line.empty() && line[0] != '#')
            solution += line + "\n";
    }
    runs.push_back({"finish", true, "complete 45 1 600", "--level 45", S::Take(640, "finish") + solution, 642});
    for (ScreenRun& run : runs)
        run.Locale = language.Locale;
    return runs;
}

const std::vector<std::string> TitlesOrder = {"directed", "graphics", "music",   "inspired", "planet0", "planet1",
                                              "planet2",  "planet3",  "planet4", "planet5",  "planet6", "finish"};

// The shown labels of the screen, text not blank; a text drawn twice (a shadow under it) is the
// last drawn.
std::vector<const ScreenNode*> TitlesLabels(const Screen& screen) {
    std::vector<const ScreenNode*> labels;
    for (const ScreenNode& node : screen.Tree.Nodes()) {
        if (node.Kind != "label" || !node.Shown() || node.Text.find_first_not_of(" \n") == std::string::npos)
            continue;
        labels.erase(std::remove_if(labels.begin(), labels.end(),
                                    [&](const ScreenNode* other) { return other->Text == node.Text; }),
                     labels.end());
        labels.push_back(&node);
    }
    return labels;
}

// The title stands out from what is around it.
void TitlesReadable(const Screen& screen, const ScreenNode& label, const std::string& where) {
    const std::optional<LabelContrast> contrast = ScreenChecks::ContrastOf(screen, label);
    if (!contrast)
        ADD_FAILURE() << where << "\"" << label.Text << "\" is too small to measure";
    else
        EXPECT_GE(contrast->Ratio, TitleContrast)
            << where << "\"" << label.Text << "\" " << label.Rect->Text() << " has a contrast of "
            << contrast->Describe();
}

// The shown sprites of the art named (a prefix).
std::vector<const ScreenNode*> TitlesSprites(const Screen& screen, const std::string& art) {
    std::vector<const ScreenNode*> sprites;
    for (const ScreenNode& node : screen.Tree.Nodes()) {
        if (node.Kind == "sprite" && node.Shown() && node.Sprite.rfind(art, 0) == 0)
            sprites.push_back(&node);
    }
    return sprites;
}

void CheckIntro(const std::map<std::string, Screen>& screens, const std::map<std::string, std::string>& table,
                const std::string& code) {
    for (const auto& [shot, key] : IntroTitles) {
        const auto found = screens.find(shot);
        if (found == screens.end())
            continue; // a failure of the session
        const std::string where = shot + " in " + code + ": ";
        // One line, the table's text whole: the language wrote the role with its people.
        std::vector<const ScreenNode*> shown;
        for (const ScreenNode* label : TitlesLabels(found->second)) {
            if (label->Alpha > 0.95)
                shown.push_back(label);
        }
        ASSERT_EQ(shown.size(), 1u) << where << "the title is shown as " << shown.size() << " texts";
        EXPECT_EQ(shown[0]->Text, TitlesText(table, key)) << where;
        TitlesReadable(found->second, *shown[0], where);
    }
    const auto inspired = screens.find("inspired");
    if (inspired != screens.end()) {
        for (const ScreenNode* label : TitlesLabels(inspired->second))
            TitlesReadable(inspired->second, *label, "inspired in " + code + ": ");
    }
}

void CheckPlanets(const std::map<std::string, Screen>& screens, const std::map<std::string, std::string>& table,
                  const std::string& code) {
    for (int i = 0; i < Planets; ++i) {
        const std::string shot = "planet" + std::to_string(i);
        const auto found = screens.find(shot);
        if (found == screens.end())
            continue;
        const std::string where = shot + " in " + code + ": ";
        const std::vector<std::string> lines = TitlesLines(TitlesText(table, "CHAPTER" + std::to_string(i + 1)));
        int seen = 0;
        for (const ScreenNode* label : TitlesLabels(found->second)) {
            if (std::find(lines.begin(), lines.end(), label->Text) == lines.end())
                continue;
            ++seen;
            EXPECT_TRUE(found->second.Tree.Game().Holds(*label->Rect, 2.0))
                << where << "\"" << label->Text << "\" " << label->Rect->Text() << " leaves the game area";
            TitlesReadable(found->second, *label, where);
        }
        EXPECT_EQ(seen, static_cast<int>(lines.size())) << where << "the planet's title is not shown whole";
    }
}

void CheckFinish(const std::map<std::string, Screen>& screens, const std::map<std::string, std::string>& table,
                 const std::string& code) {
    const auto found = screens.find("finish");
    if (found == screens.end())
        return;
    const Screen& screen = found->second;
    const std::string where = "finish in " + code + ": ";
    const std::vector<const ScreenNode*> labels = TitlesLabels(screen);
    // The title, by the stars won.
    const ScreenNode* title = nullptr;
    for (const ScreenNode* label : labels) {
        for (int stars = 0; stars <= 3; ++stars) {
            if (label->Text == TitlesText(table, "COMPLETE_TEXT_" + std::to_string(stars)))
                title = label;
        }
    }
    ASSERT_NE(title, nullptr) << where << "no title is shown";
    TitlesReadable(screen, *title, where);
    const std::vector<const ScreenNode*> stars = TitlesSprites(screen, "menu/McEnergyBig");
    EXPECT_EQ(stars.size(), 3u) << where;
    for (const ScreenNode* star : stars) {
        EXPECT_LE(title->Rect->Overlap(*star->Rect), 0.0)
            << where << "the title \"" << title->Text << "\" " << title->Rect->Text() << " touches a star "
            << star->Rect->Text();
    }
    // The record badge carries its word in the language, inside its banner (between the tails).
    const std::vector<const ScreenNode*> badges = TitlesSprites(screen, "menu/McImprovedResult");
    ASSERT_EQ(badges.size(), 1u) << where << "no record badge is shown";
    const ScreenNode& badge = *badges[0];
    const ScreenNode* word = nullptr;
    const std::string badgeWord = TitlesText(table, "RECORD_BADGE");
    for (const ScreenNode* label : labels) {
        if (label->Parent == badge.Id && label->Text == badgeWord)
            word = label;
    }
    ASSERT_NE(word, nullptr) << where << "the record badge has no \"" << badgeWord << "\" on it";
    const PixelRect& b = *badge.Rect;
    const PixelRect banner{b.X + 0.12 * b.Width, b.Y, 0.76 * b.Width, b.Height};
    EXPECT_TRUE(banner.Holds(*word->Rect, 1.0))
        << where << "the badge's word \"" << word->Text << "\" " << word->Rect->Text() << " leaves its banner "
        << banner.Text();
    TitlesReadable(screen, *word, where);
    for (const auto& faults : {ScreenChecks::LabelsApart(screen.Tree), ScreenChecks::LabelsInPanels(screen.Tree)}) {
        for (const std::string& fault : faults)
            ADD_FAILURE() << where << fault;
    }
}

} // namespace

TEST(TitlesTest, EveryTitleInEveryLanguageIsOneLineOfItsTableFitsItsPlaceAndStandsOut) {
    const std::vector<TitlesLanguage> languages = TitlesLanguages();
    ASSERT_EQ(languages.size(), 11u) << "the tables beside the generator";
    std::vector<std::unique_ptr<ScreenSession>> sessions;
    for (const TitlesLanguage& language : languages) {
        sessions.push_back(std::make_unique<ScreenSession>(1024, 576, "titles-" + language.Code));
        LUMBRIX_NEEDS(sessions.back()->Running(),
                      "a " << sessions.back()->Size() << " X server: " << sessions.back()->Problem());
        sessions.back()->Prepare(TitlesRuns(language));
    }
    {
        // A few languages at a time: each run is a program of its own.
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (std::size_t i = next++; i < sessions.size(); i = next++)
                    sessions[i]->Play();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const TitlesLanguage& language = languages[i];
        const ScreenSession& session = *sessions[i];
        SCOPED_TRACE(language.Code);
        for (const std::string& failure : session.Failures())
            ADD_FAILURE() << failure;
        const std::map<std::string, std::string> table = TableTexts(language.Table);
        for (const std::string& name : TitlesOrder) {
            if (session.Screens().find(name) == session.Screens().end())
                ADD_FAILURE() << name << " in " << language.Code << " was not shot";
        }
        CheckIntro(session.Screens(), table, language.Code);
        CheckPlanets(session.Screens(), table, language.Code);
        CheckFinish(session.Screens(), table, language.Code);
        const std::filesystem::path sheet = std::filesystem::path(LUMBRIX_BUILD_DIR) / ("titles-" + language.Code + ".png");
        EXPECT_TRUE(session.SaveSheet(TitlesOrder, sheet)) << sheet;
    }
}

} // namespace lumbrix::test::screens
