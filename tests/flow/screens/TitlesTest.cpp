// The titles a player reads, in every language of the one list: the intro's title lines, every
// planet's title in the menu and the level-complete view's title and record badge at 1024 x 576,
// and the planets' titles again at 1024 x 768, 1920 x 1080 and 2048 x 864, shot with their node
// trees. Each title is the language's own line of its table, lies in its place (the game area, the
// panel, the badge; clear of the stars and of other texts) and stands out from the pixels around it
// (3 : 1 at least; a planet's title along all of its length). One contact sheet a language and shape
// is written as build/titles-<code>.png (1024 x 576) and build/titles-<code>-<size>.png.
#include "tests/flow/screens/ScreenChecks.h"
#include "tests/flow/screens/ScreenSession.h"
#include "tests/flow/screens/TableTexts.h"
#include "tests/support/Needs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

namespace {

const std::string TitlesFrameTime = "--frame-time 0.0333333";
// What a title needs against what is around it.
constexpr double TitleContrast = 3.0;
constexpr int Planets = 7;

// The window shapes the planets' titles are shot at; the first also shoots the other titles.
const std::vector<std::pair<int, int>> TitlesShapes = {{1024, 576}, {1024, 768}, {1920, 1080}, {2048, 864}};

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

// The runs of a language: at the first shape every title's, else only the planets'.
std::vector<ScreenRun> TitlesRuns(const TableLanguage& language, bool everyTitle) {
    using S = ScreenSession;
    std::vector<ScreenRun> runs;
    // A first start: back skips the splash; the first level's intro shows its three title lines, then
    // the engine's line.
    if (everyTitle)
        runs.push_back({"intro", false, "", TitlesFrameTime,
                        "80:key:back\n" + S::Take(300, "directed") + S::Take(400, "graphics") +
                            S::Take(512, "music") + S::Take(626, "inspired"),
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
    if (everyTitle)
        runs.push_back({"finish", true, "complete 45 1 600", "--level 45", S::Take(640, "finish") + solution, 642});
    for (ScreenRun& run : runs)
        run.Locale = language.Locale;
    return runs;
}

const std::vector<std::string> TitlesOrder = {"directed", "graphics", "music",   "inspired", "planet0", "planet1",
                                              "planet2",  "planet3",  "planet4", "planet5",  "planet6", "finish"};
const std::vector<std::string> TitlesPlanetsOrder = {"planet0", "planet1", "planet2", "planet3",
                                                     "planet4", "planet5", "planet6"};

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

// Each planet's title whole, inside the window, and standing out from the scenery along all of it.
void CheckPlanets(const std::map<std::string, Screen>& screens, const std::map<std::string, std::string>& table,
                  const std::string& where) {
    for (int i = 0; i < Planets; ++i) {
        const std::string shot = "planet" + std::to_string(i);
        const auto found = screens.find(shot);
        if (found == screens.end())
            continue;
        const Screen& screen = found->second;
        const std::string at = shot + " " + where + ": ";
        const std::vector<std::string> lines = TitlesLines(TitlesText(table, "CHAPTER" + std::to_string(i + 1)));
        std::vector<const ScreenNode*> title;
        for (const ScreenNode* label : TitlesLabels(screen)) {
            if (std::find(lines.begin(), lines.end(), label->Text) != lines.end())
                title.push_back(label);
        }
        EXPECT_EQ(title.size(), lines.size()) << at << "the planet's title is not shown whole";
        for (const ScreenNode* label : title) {
            EXPECT_TRUE(screen.Tree.Game().Holds(*label->Rect, 2.0))
                << at << "\"" << label->Text << "\" " << label->Rect->Text() << " leaves the window "
                << screen.Tree.Game().Text();
            std::vector<PixelRect> others;
            for (const ScreenNode* other : title) {
                if (other != label)
                    others.push_back(*other->Rect);
            }
            const std::optional<LabelContrast> contrast = ScreenChecks::ContrastAlong(screen, *label, others);
            if (!contrast)
                ADD_FAILURE() << at << "\"" << label->Text << "\" " << label->Rect->Text()
                              << " shows nothing of its colour";
            else
                EXPECT_GE(contrast->Ratio, TitleContrast)
                    << at << "\"" << label->Text << "\" " << label->Rect->Text() << " has a contrast of "
                    << contrast->Describe();
        }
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

// A language at a shape.
struct TitlesJob {
    const TableLanguage* Language = nullptr;
    int Width = 0;
    int Height = 0;
    // Every title's runs, not only the planets'.
    bool EveryTitle = false;
};

TEST(TitlesTest, EveryTitleInEveryLanguageIsOneLineOfItsTableFitsItsPlaceAndStandsOut) {
    const std::vector<TableLanguage> languages = TableLanguages();
    // Every table beside the generator is a language measured here.
    for (const auto& entry : std::filesystem::directory_iterator(TablesFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("values", 0) == 0 && entry.path().extension() == ".xml") {
            EXPECT_TRUE(std::any_of(languages.begin(), languages.end(),
                                    [&](const TableLanguage& language) { return language.Table == entry.path(); }))
                << name << " is the table of no language measured here";
        }
    }
    // By shape, so that the sessions played side by side take about as long as each other.
    std::vector<TitlesJob> jobs;
    for (const auto& [width, height] : TitlesShapes) {
        for (const TableLanguage& language : languages)
            jobs.push_back({&language, width, height, jobs.size() < languages.size()});
    }
    // Four sessions at a time, each a private X server and a program per run. A batch's programs are
    // all copied before any of them runs (a program started while a copy is being written would hold
    // that file open, and the copy could not be started); each session is checked once its batch has
    // played, then let go, so that few shots are held at once.
    constexpr std::size_t Batch = 4;
    for (std::size_t first = 0; first < jobs.size(); first += Batch) {
        std::vector<std::unique_ptr<ScreenSession>> sessions;
        for (std::size_t i = first; i < std::min(jobs.size(), first + Batch); ++i) {
            const TitlesJob& job = jobs[i];
            const std::string size = std::to_string(job.Width) + "x" + std::to_string(job.Height);
            sessions.push_back(std::make_unique<ScreenSession>(
                job.Width, job.Height, "titles-" + job.Language->Code + (job.EveryTitle ? "" : "-" + size)));
            LUMBRIX_NEEDS(sessions.back()->Running(),
                          "a " << sessions.back()->Size() << " X server: " << sessions.back()->Problem());
            sessions.back()->Prepare(TitlesRuns(*job.Language, job.EveryTitle));
        }
        ScreenSession::PlaySideBySide(sessions);
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            const TitlesJob& job = jobs[first + i];
            const ScreenSession& session = *sessions[i];
            const std::string where = "in " + job.Language->Code + " at " + session.Size();
            SCOPED_TRACE(where);
            for (const std::string& failure : session.Failures())
                ADD_FAILURE() << failure;
            const std::map<std::string, std::string> table = TableTexts(job.Language->Table);
            const std::vector<std::string>& order = job.EveryTitle ? TitlesOrder : TitlesPlanetsOrder;
            for (const std::string& name : order) {
                if (session.Screens().find(name) == session.Screens().end())
                    ADD_FAILURE() << name << " " << where << " was not shot";
            }
            if (job.EveryTitle) {
                CheckIntro(session.Screens(), table, job.Language->Code);
                CheckFinish(session.Screens(), table, job.Language->Code);
            }
            CheckPlanets(session.Screens(), table, where);
            const std::filesystem::path sheet =
                std::filesystem::path(LUMBRIX_BUILD_DIR) /
                ("titles-" + job.Language->Code + (job.EveryTitle ? "" : "-" + session.Size()) + ".png");
            EXPECT_TRUE(session.SaveSheet(order, sheet)) << sheet;
        }
    }
}

} // namespace lumbrix::test::screens
