// The built program in a language of each group (Cyrillic, Latin with long words, Japanese) at
// 1024 x 576, each on a private X server of its own and all at once: the menu, the grid, the pause
// panel, the level-complete view, a hint, the intro's titles and the outro's credits shot with
// their node trees. Every text is the language's own, fits its plate or panel, crosses no other
// and has a glyph for each letter in the font the log names; one contact sheet a language is
// written as build/languages-<code>.png.

#include "engine/util/Exceptions.h"
#include "backends/canvas/Typeface.h"
#include "tests/flow/screens/ScreenChecks.h"
#include "tests/flow/screens/ScreenSession.h"
#include "tests/flow/screens/TableTexts.h"
#include "tests/support/Needs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

namespace {

const std::string LanguagesFrameTime = "--frame-time 0.0333333";

struct Language {
    const char* Code;
    const char* Locale;
    // The font file the log must name.
    const char* Font;
    // Its outro scrolls twice as fast.
    bool Cjk;
};

const Language Languages[] = {{"ru", "ru_RU.UTF-8", "DejaVuSans.ttf", false},
                              {"de", "de_DE.UTF-8", "DejaVuSans.ttf", false},
                              {"ja", "ja_JP.UTF-8", "NotoSansCJK-Regular.ttc", true}};

// The screens with texts, in the order of the contact sheet.
const std::vector<std::string> LanguagesOrder = {"headphones", "directed", "inspired", "menu",  "grid0",
                                                 "hint18",     "pause",    "finish",   "outro", "credits"};

// The outro's frames (of 0.04 s) at which its scroll is measured.
constexpr int OutroFrom = 900;
constexpr int OutroTo = 1020;

ScreenRun LanguagesRun(const std::string& name, bool introWatched, const std::string& progress,
                       const std::string& arguments, const std::string& script, int frames) {
    ScreenRun run;
    run.Name = name;
    run.IntroWatched = introWatched;
    run.Progress = progress;
    run.Arguments = arguments;
    run.Script = script;
    run.Frames = frames;
    return run;
}

std::vector<ScreenRun> LanguagesRuns(const Language& language) {
    using S = ScreenSession;
    std::vector<ScreenRun> runs;
    // A first start: the headphones notice after the splash, then the first level's intro with its
    // titles (the roles, then the engine's line).
    runs.push_back(LanguagesRun("start", false, "", LanguagesFrameTime,
                                "80:key:back\n" + S::Take(130, "headphones") + S::Take(300, "directed") +
                                    S::Take(630, "inspired"),
                                631));
    // The menu on the first planet with the score line, then the grid of chapter 0 with the notice of
    // the chapters still to open.
    runs.push_back(LanguagesRun(
        "menu", true, "complete chapter:0 3 10 unlock 1", LanguagesFrameTime,
        "3:key:back\n20:key:back\n" + S::Take(150, "menu") + "160:key:enter\n" + S::Take(240, "grid0"), 241));
    // A hint in full, then the pause panel over the same level.
    runs.push_back(LanguagesRun("hint", true, "", LanguagesFrameTime + " --level 18",
                                S::Take(125, "hint18") + "130:key:back\n" + S::Take(160, "pause"), 161));
    // Level 45 played through by its recorded solution, beating a saved record: the level-complete
    // view with its counted bonuses and the record badge.
    std::ifstream touches(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" / "level45.touches");
    std::string solution = "coords level\n";
    for (std::string line; std::getline(touches, line);) {
        if (!line.empty() && line[0] != '#')
            solution += line + "\n";
    }
    runs.push_back(LanguagesRun("finish", true, "complete 45 1 600", "--level 45",
                                S::Take(640, "finish") + solution, 642));
    // The final level's outro over the rose's ending: its title, the credits a moment later, then the
    // credits on screen (a Chinese or Japanese outro scrolls there by itself; the others are dragged
    // up to them).
    std::string outroScript = S::Take(OutroFrom, "outro") + S::Take(OutroTo, "outro-scroll");
    if (!language.Cjk) {
        const int begin = OutroTo + 10;
        outroScript += std::to_string(begin) + ":512,460:begin\n";
        for (int step = 1; step <= 20; ++step)
            outroScript +=
                std::to_string(begin + step) + ":512," + std::to_string(460 - 20 * step) + ":move\n";
        // A last step without motion: the text does not fling on.
        outroScript +=
            std::to_string(begin + 21) + ":512,60:move\n" + std::to_string(begin + 22) + ":512,60:end\n";
    }
    const int credits = language.Cjk ? 1270 : OutroTo + 60;
    ScreenRun outro =
        LanguagesRun("outro", true,
                     "complete chapter:0 3 10 complete chapter:1 3 10 complete chapter:2 3 10 "
                     "complete chapter:3 3 10",
                     "--frame-time 0.04 --level 169", outroScript + S::Take(credits, "credits"), credits + 1);
    outro.Sample = 1699;
    outro.SampleNumber = 169;
    runs.push_back(outro);
    for (ScreenRun& run : runs)
        run.Locale = language.Locale;
    return runs;
}

// A table of the sources, by its file name.
std::filesystem::path SourceTable(const std::string& name) {
    return std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools/contentgen/text" / name;
}

// A text of the default table that the language says otherwise: shown whole, or for a format its
// words before the first placeholder.
struct EnglishText {
    std::string Text;
    bool Format = false;
    bool Shown(const std::string& label) const { return Format ? label.rfind(Text, 0) == 0 : label == Text; }
};

std::vector<EnglishText> EnglishTexts(const std::string& code) {
    const std::map<std::string, std::string> own = TableTexts(SourceTable("values." + code + ".xml"));
    std::vector<EnglishText> texts;
    for (const auto& [key, text] : TableTexts(SourceTable("values.xml"))) {
        const auto mine = own.find(key);
        if (mine != own.end() && mine->second == text)
            continue; // the same in both ("Level {0}-{1}" in German)
        const auto placeholder = text.find('{');
        if (placeholder == std::string::npos)
            texts.push_back({text, false});
        else if (placeholder > 0)
            texts.push_back({text.substr(0, placeholder), true});
    }
    return texts;
}

// The font file the log names for the language, and its face.
struct LoggedFont {
    std::string Path;
    int Face = -1;
};

std::optional<LoggedFont> FontOfLog(const std::string& log, const std::string& code) {
    static const std::regex chosen(
        R"(Language (\w+) \([^)]*\): font ([^,]+), face (\d+), entry [^,]*, from (\S+))");
    std::smatch found;
    if (!std::regex_search(log, found, chosen) || found[1] != code)
        return std::nullopt;
    return LoggedFont{found[4], std::stoi(found[3])};
}

std::shared_ptr<canvas::Typeface> LoadTypeface(const LoggedFont& font) {
    // A font beside the program is named from the program's folder; the build holds the same.
    const std::filesystem::path path = font.Path.front() == '/'
                                           ? std::filesystem::path(font.Path)
                                           : std::filesystem::path(LUMBRIX_BUILD_DIR) / font.Path;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    return canvas::Typeface::MakeFromData(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), font.Face);
}

// How fast the label of that text rises between the outro's two shots, in pixels of the shot a
// second; none when a shot lacks it.
std::optional<double> OutroSpeed(const ScreenSession& session, const std::string& title) {
    std::optional<double> at[2];
    const char* const names[2] = {"outro", "outro-scroll"};
    for (int i = 0; i < 2; ++i) {
        const auto found = session.Screens().find(names[i]);
        if (found == session.Screens().end())
            return std::nullopt;
        for (const ScreenNode& node : found->second.Tree.Nodes()) {
            if (node.Kind == "label" && node.Text == title && node.Rect)
                at[i] = node.Rect->Y;
        }
    }
    if (!at[0] || !at[1])
        return std::nullopt;
    return (*at[0] - *at[1]) / ((OutroTo - OutroFrom) * 0.04);
}

void LanguagesSheet(const ScreenSession& session, const std::string& code) {
    const std::filesystem::path file = std::filesystem::path(LUMBRIX_BUILD_DIR) / ("languages-" + code + ".png");
    EXPECT_TRUE(session.SaveSheet(LanguagesOrder, file)) << file;
}

} // namespace

TEST(LanguagesTest, EveryScreenShowsTheLanguagesOwnTextsInItsFontAndLaidOut) {
    std::vector<std::unique_ptr<ScreenSession>> sessions;
    for (const Language& language : Languages) {
        sessions.push_back(
            std::make_unique<ScreenSession>(1024, 576, std::string("languages-") + language.Code));
        LUMBRIX_NEEDS(sessions.back()->Running(),
                      "a " << sessions.back()->Size() << " X server: " << sessions.back()->Problem());
        sessions.back()->Prepare(LanguagesRuns(language));
    }
    ScreenSession::PlaySideBySide(sessions);

    std::map<std::string, double> outroSpeeds; // pixels of the shot a second, by language
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Language& language = Languages[i];
        const ScreenSession& session = *sessions[i];
        SCOPED_TRACE(language.Code);
        const std::vector<EnglishText> english = EnglishTexts(language.Code);
        if (const std::optional<double> speed = OutroSpeed(
                session, TableTexts(SourceTable("values." + std::string(language.Code) + ".xml")).at("CREDITS")))
            outroSpeeds[language.Code] = *speed;
        else
            ADD_FAILURE() << "the credits' title was not found in the outro's two shots";
        for (const std::string& failure : session.Failures())
            ADD_FAILURE() << failure;

        // Every run names the language and the font it chose.
        std::shared_ptr<canvas::Typeface> typeface;
        for (const auto& [run, log] : session.Logs()) {
            const std::optional<LoggedFont> font = FontOfLog(log, language.Code);
            if (!font) {
                ADD_FAILURE() << run << ": the log names no font for " << language.Code;
                continue;
            }
            EXPECT_EQ(std::filesystem::path(font->Path).filename(), language.Font) << run;
            if (!typeface)
                typeface = LoadTypeface(*font);
        }
        if (!typeface) {
            ADD_FAILURE() << "no font the log names could be read";
            continue;
        }

        for (const std::string& name : LanguagesOrder) {
            const auto found = session.Screens().find(name);
            if (found == session.Screens().end()) {
                ADD_FAILURE() << name << " was not shot";
                continue;
            }
            const Screen& screen = found->second;
            const std::string where = name + " in " + language.Code + ": ";
            int texts = 0;
            for (const ScreenNode& node : screen.Tree.Nodes()) {
                if (node.Kind != "label" || !node.Shown() ||
                    node.Text.find_first_not_of(" \n") == std::string::npos)
                    continue;
                ++texts;
                for (const EnglishText& text : english) {
                    if (text.Shown(node.Text))
                        ADD_FAILURE() << where << "\"" << node.Text << "\" is the default table's text";
                }
                for (const char32_t letter : canvas::Typeface::DecodeUtf8(node.Text)) {
                    if (letter != U'\n' && typeface->GlyphIndex(letter) == 0)
                        ADD_FAILURE()
                            << where << "\"" << node.Text << "\" draws U+" << std::hex
                            << static_cast<uint32_t>(letter) << std::dec << " as the font's empty box";
                }
            }
            if (texts == 0)
                ADD_FAILURE() << where << "no text is shown";
            // (Contrast is the English screens' check: it measures the colours chosen for the art
            // behind a text, which a language does not change.)
            for (const auto& faults :
                 {ScreenChecks::LabelsApart(screen.Tree), ScreenChecks::LabelsInPanels(screen.Tree)}) {
                for (const std::string& fault : faults)
                    ADD_FAILURE() << where << fault;
            }
        }
        LanguagesSheet(session, language.Code);
    }
    // A Chinese or Japanese outro scrolls twice as fast as the others.
    for (const Language& language : Languages) {
        const auto speed = outroSpeeds.find(language.Code);
        const auto russian = outroSpeeds.find("ru");
        if (speed == outroSpeeds.end() || russian == outroSpeeds.end())
            continue;
        std::cout << language.Code << ": the outro scrolls " << speed->second << " pixels a second\n";
        EXPECT_GT(russian->second, 5.0) << "the Russian outro does not scroll";
        const double expected = language.Cjk ? 2.0 : 1.0;
        EXPECT_NEAR(speed->second / russian->second, expected, 0.1 * expected)
            << language.Code << " scrolls at " << speed->second << " pixels a second, Russian at "
            << russian->second;
    }
}

} // namespace lumbrix::test::screens
