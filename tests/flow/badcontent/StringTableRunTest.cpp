// The program on copies of its folder with a damaged string table, or a locale whose language has no
// texts: a damaged table of the player's language costs that language only (one warning naming the
// file, then English, and the run goes on); a damaged English table stops the start with one line
// naming it, never as a crash.

#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test::badcontent {

namespace fs = std::filesystem;

namespace {

fs::path Table(const ProgramCopy& program, const std::string& name) {
    return program.Folder() / "Resources" / name;
}

void CutInHalf(const fs::path& path) {
    const std::string text = ReadAll(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
}

void PutNul(const fs::path& path) {
    std::string text = ReadAll(path);
    text[text.find("<string ") + 3] = '\0';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void PutText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The log's warnings, errors and critical lines (an entry's later lines joined to it).
std::vector<std::string> Problems(const std::string& log) {
    std::vector<std::string> problems;
    std::istringstream lines(log);
    std::string line;
    bool inProblem = false;
    while (std::getline(lines, line)) {
        const bool stamped = line.size() > 20 && line[4] == '-' && line[10] == 'T';
        if (stamped) {
            inProblem = line.find(" [Warning] ") != std::string::npos ||
                        line.find(" [Error] ") != std::string::npos ||
                        line.find(" [Critical] ") != std::string::npos;
            if (inProblem)
                problems.push_back(line);
        } else if (inProblem) {
            problems.back() += "\n" + line;
        }
    }
    return problems;
}

// Settings of a player who has watched the intro, in a 1280 x 720 window: a plain start opens the menu.
void IntroWatched(const ProgramCopy& program) {
    fs::create_directories(program.Saves());
    std::ofstream(program.Saves() / "lumbrix_preferences.json")
        << "{\n  \"PREFS_INTRO_WATCHED\": true,\n  \"PREFS_WINDOW_WIDTH\": 1280,\n"
           "  \"PREFS_WINDOW_HEIGHT\": 720,\n  \"PREFS_WINDOW_MAXIMIZED\": false,\n"
           "  \"PREFS_WINDOW_FULLSCREEN\": false\n}\n";
}

} // namespace

class StringTableRunTest : public ProgramDisplayTest {};

TEST_F(StringTableRunTest, ADamagedTableCostsItsLanguageAndADamagedEnglishTableStopsTheStartInOneLine) {
    struct Case {
        std::string Name;
        std::string Locale;
        std::function<void(const ProgramCopy&)> Spoil;
        int Exit;
        std::vector<std::string> Logged;   // lines the log has; none: the start stops before the language
        std::vector<std::string> Problem;  // what the one problem line names, all of it; none: no problem
    };
    const std::vector<Case> cases = {
        {"values.de.xml cut short", "de_DE.UTF-8",
         [](const ProgramCopy& p) { CutInHalf(Table(p, "values.de.xml")); }, 0, {"Language en (default texts)"},
         {"Resources/values.de.xml", "is not a valid string table", "Resources/values.xml"}},
        {"values.ja.xml with a NUL byte", "ja_JP.UTF-8",
         [](const ProgramCopy& p) { PutNul(Table(p, "values.ja.xml")); }, 0, {"Language en (default texts)"},
         {"Resources/values.ja.xml", "NUL byte"}},
        {"values.de.xml not XML", "de_DE.UTF-8",
         [](const ProgramCopy& p) { PutText(Table(p, "values.de.xml"), "PK\x03\x04 a zip, not a table"); }, 0,
         {"Language en (default texts)"}, {"Resources/values.de.xml", "is not a valid string table"}},
        {"no texts for Konkani", "kok_IN.UTF-8", [](const ProgramCopy&) {}, 0,
         {"asks for language kok", "Language en (default texts)"}, {}},
        {"values.xml cut short", "de_DE.UTF-8", [](const ProgramCopy& p) { CutInHalf(Table(p, "values.xml")); },
         1, {}, {"Resources/values.xml", "is not a valid string table", "cannot start"}},
    };
    const std::string environment =
        "-u LC_ALL -u LC_MESSAGES SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
        display_->Display();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProgramCopy program(true);
        c.Spoil(program);
        // The splash and the headphones notice skipped, on to the menu and its texts.
        IntroWatched(program);
        program.Script("3:key:back\n20:key:back\n");
        const int exit = program.Run(environment + " LANG=" + c.Locale,
                                     "--renderer software --frame-time 0.0333333 --draw-shots-only "
                                     "--input-script script.txt --quit-after-frames 350");
        const std::string log = program.Log();
        EXPECT_EQ(exit, c.Exit) << program.Err() << log;
        for (const std::string& line : c.Logged) {
            EXPECT_NE(log.find(line), std::string::npos) << line << " not in\n" << log;
        }
        if (c.Exit == 0) {
            EXPECT_NE(log.find("Screen: main menu"), std::string::npos) << log;
        }
        if (c.Logged.empty()) {
            EXPECT_EQ(log.find("Lumbrix.Text Language "), std::string::npos) << log;
        }
        const std::vector<std::string> problems = Problems(log);
        std::string all;
        for (const std::string& problem : problems) {
            all += problem + "\n";
            EXPECT_EQ(problem.find("Unhandled exception"), std::string::npos) << problem;
        }
        if (c.Problem.empty()) {
            EXPECT_TRUE(problems.empty()) << all;
        } else {
            EXPECT_EQ(problems.size(), 1u) << all;
            for (const std::string& part : c.Problem) {
                EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
            }
        }
    }
}

} // namespace lumbrix::test::badcontent
