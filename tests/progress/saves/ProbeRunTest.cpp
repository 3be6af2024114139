// Runs of the progress probe and of the program over real save folders.
#include "progress/PreferenceFile.h"
#include "progress/Preferences.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lumbrix::test::saves {
namespace {

namespace fs = std::filesystem;
using lumbrix::test::ReadAll;
using lumbrix::test::TempFolder;

// What one probe run left behind: its exit code, and everything it wrote to standard output and
// standard error.
struct ProbeResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the built probe with the arguments under "env environment".
ProbeResult RunProbe(const TempFolder& temp, const std::string& environment, const std::string& arguments) {
    // Output goes to files in the test's temporary folder rather than through a pipe, so each run
    // overwrites the previous run's output.
    const fs::path out = temp.Path() / "out.txt";
    const fs::path err = temp.Path() / "err.txt";
    const std::string command = "env " + environment + " '" + std::string(LUMBRIX_BUILD_DIR) + "/progress' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code comes out through WEXITSTATUS; a run
    // that did not exit normally, such as one killed by a signal, reports -1, which no test
    // expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

// Splits at newlines with std::getline, so a final newline adds no empty last line and back() is
// the last line printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Matches whole lines only, so an expected line never matches inside a longer one.
bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The file is named by its file name alone, and its content is the JSON text on disk.
PreferenceFile LoadFile(const fs::path& path) {
    PreferenceFile file(path.filename().string());
    file.LoadJson(ReadAll(path));
    return file;
}

// Each test gets its own temporary folder, and the probe is pointed at its "saves" subfolder; the
// first test never creates that folder and relies on the run to make it.
class ProgressProbe : public ::testing::Test {
protected:
    TempFolder Temp;
    fs::path Saves() const { return Temp.Path() / "saves"; }
    std::string SavesArgument() const { return "--saves '" + Saves().string() + "'"; }
};

TEST_F(ProgressProbe, CompletingALevelSavesItsRecordAndAWorsePlayKeepsIt) {
    // On an empty folder, three stars in 45 seconds give 4500: 3000 for the stars plus the 1500
    // time bonus that ProgressTest lists for 45 seconds.
    ProbeResult first = RunProbe(Temp, "LANG=C", SavesArgument() + " complete 0 3 45");
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_TRUE(HasLine(first.Out, "complete 0 (0,0): score 4500")) << first.Out;
    EXPECT_TRUE(HasLine(first.Out, "chapter 0: 3o..................")) << first.Out;
    EXPECT_TRUE(HasLine(first.Out, "chapter 5: o.........")) << first.Out;
    EXPECT_TRUE(HasLine(first.Out, "chapter 6: o....xxxxxxxxxxxxxxx")) << first.Out;
    // 390 is three stars for each of 130 levels, five chapters of 20, the chapter of 10 and a last
    // chapter of 20.
    EXPECT_EQ(Lines(first.Out).back(), "3/390  Score: 4500");
    PreferenceFile save = LoadFile(Saves() / "lumbrix_gamesave.json");
    EXPECT_EQ(save.GetInt("SCORE_0_0", 0), 4500);
    EXPECT_EQ(save.GetInt("STARS_0_0", 0), 3);
    EXPECT_EQ(save.GetInt("UNLOCKED_LEVELS_0", 0), 1);
    // A fresh run writes the settings file with both switches on, keys in sorted order and
    // indented by two spaces.
    EXPECT_EQ(ReadAll(Saves() / "lumbrix_preferences.json"),
              "{\n  \"MUSIC_ON\": true,\n  \"SOUND_ON\": true\n}");

    // Two stars in 10 seconds give 2000 plus a 1888 bonus; the run reports this play's 3888 while
    // the stored 4500 stays because it is higher.
    ProbeResult second = RunProbe(Temp, "LANG=C", SavesArgument() + " complete 0 2 10");
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_TRUE(HasLine(second.Out, "complete 0 (0,0): score 3888")) << second.Out;
    EXPECT_EQ(LoadFile(Saves() / "lumbrix_gamesave.json").GetInt("SCORE_0_0", 0), 4500);
    EXPECT_TRUE(HasLine(second.Out, "chapter 0: 3o..................")) << second.Out;
}

TEST_F(ProgressProbe, StepsAndBadCommandLines) {
    // Steps run left to right in one process, so the skip and the switches act on the save that
    // the unlock and the ten completions just changed.
    ProbeResult run = RunProbe(
        Temp, "LANG=C", SavesArgument() + " unlock 2 complete chapter:5 1 200 skip 45 sound off music on");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const char* line :
         {"unlock 2: 3 chapters", "complete 300 (5,0): score 1000", "complete 309 (5,9): score 1000",
          "skip 45 (0,1): open to slot 2", "sound off", "music on", "chapter 0: ooo.................",
          "chapter 5: 1111111111", "chapter 6: o.........xxxxxxxxxx", "10/390  Score: 10000"}) {
        EXPECT_TRUE(HasLine(run.Out, line)) << line << "\n" << run.Out;
    }
    // The "sound off" step reaches the settings file on disk before the probe exits.
    EXPECT_FALSE(LoadFile(Saves() / "lumbrix_preferences.json").GetBool("SOUND_ON", true));

    struct Bad {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    // Bad command lines exit with 2; a step the game itself refuses, here a skip the game reports
    // as an invalid level index, exits with 1.
    const Bad bads[] = {
        {"", 2, "progress: --saves DIR is required"},
        {"complete 0 4 10", 2, "progress: STARS must be 0 to 3, not 4"},
        {"complete 0 3 -1", 2, "progress: SECONDS must be a number of 0 or more, not '-1'"},
        {"complete 0 3", 2, "progress: missing SECONDS after complete"},
        {"fly", 2, "progress: unknown step 'fly'"},
        {"skip 2", 1, "progress: Invalid level index."},
    };
    for (const Bad& bad : bads) {
        // An empty entry leaves out --saves as well, so the first case checks that the folder is
        // required.
        const std::string arguments =
            std::string(bad.arguments).empty() ? "" : SavesArgument() + " " + bad.arguments;
        ProbeResult refused = RunProbe(Temp, "LANG=C", arguments);
        EXPECT_EQ(refused.ExitCode, bad.exitCode) << bad.arguments;
        EXPECT_TRUE(HasLine(refused.Err, bad.message)) << bad.arguments << "\n" << refused.Err;
    }
    // --help succeeds and lists the save-loop option that KillSaveLoop below relies on.
    ProbeResult help = RunProbe(Temp, "LANG=C", "--help");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("--save-loop N"), std::string::npos);
}

TEST_F(ProgressProbe, ADamagedGameSaveIsKeptAndTheScoreLineIsInThePlayersLanguage) {
    // A lone "{" is no valid JSON, so loading this game save fails.
    fs::create_directories(Saves());
    std::ofstream(Saves() / "lumbrix_gamesave.json") << "{";
    ProbeResult run = RunProbe(Temp, "LANG=de_DE.UTF-8", SavesArgument());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(
        run.Err.find("LoadFailed: Could not load lumbrix_gamesave.json; starting with empty preferences"),
        std::string::npos)
        << run.Err;
    // The damaged text is kept beside the save under a .corrupt name, and the save itself is
    // replaced by an empty object.
    EXPECT_EQ(ReadAll(Saves() / "lumbrix_gamesave.json.corrupt"), "{");
    EXPECT_EQ(ReadAll(Saves() / "lumbrix_gamesave.json"), "{}");
    // Under a German locale the score label is translated, while the chapter lines read as in any
    // other language.
    EXPECT_EQ(Lines(run.Out).back(), "0/390  Punkte: 0");
    EXPECT_TRUE(HasLine(run.Out, "chapter 0: o...................")) << run.Out;
}

// Starts the save loop with its output in a file and kills it: after the given time, counted
// from the start, or from its first finished write when afterFirstSave is set.
std::string KillSaveLoop(const fs::path& saves, const fs::path& out, std::chrono::microseconds after,
                         bool afterFirstSave) {
    const std::string probe = std::string(LUMBRIX_BUILD_DIR) + "/progress";
    // The last run's lines must not pass for this one's (a kill may come before the file opens).
    fs::remove(out);
    // fork rather than std::system, so the test holds the probe's own pid and can kill that
    // process directly.
    const pid_t child = fork();
    if (child == 0) {
        // In the child, standard output goes to the truncated file and standard error is dropped,
        // so the file holds only what the probe prints to standard output.
        int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(file, 1);
        ::dup2(null, 2);
        ::execl(probe.c_str(), probe.c_str(), "--saves", saves.c_str(), "--save-loop", "1000000",
                static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the test process's exit
        // handlers or flushing the stdio buffers the child copied from it.
        _exit(127);
    }
    int status = 0;
    // However long a loaded machine takes to start the probe, the kill waits for its first write.
    if (afterFirstSave) {
        // Polls every 2 ms for the first "saved " line; if the probe ends before that, there is
        // nothing to kill and its output is returned as it stands.
        while (ReadAll(out).find("saved ") == std::string::npos) {
            if (::waitpid(child, &status, WNOHANG) == child)
                return ReadAll(out);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Without afterFirstSave this delay counts from the fork, so the kill may land while the probe
    // is still starting or loading the save.
    std::this_thread::sleep_for(after);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // Read after waitpid, so the file holds everything the probe wrote before it died.
    return ReadAll(out);
}

TEST_F(ProgressProbe, AKilledSaveLoopNeverLosesWhatItReportedSaved) {
    // A fixed seed gives the same 200 kill times on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    // Up to 300 ms counted from the start, or up to 80 ms counted from the first finished write.
    std::uniform_int_distribution<int> fromStart(0, 300000);
    std::uniform_int_distribution<int> inLoop(0, 80000);
    const std::string counterMember = "\"SAVE_LOOP_COUNTER\": ";
    int tmpLeft = 0;
    int killsWithinWrites = 0;
    // The highest counter known to be saved, carried across kills; each new loop must report
    // counters above it.
    long lastSaved = 0;
    for (int kill = 0; kill < 200; ++kill) {
        // Every fourth kill lands anywhere from the start, loading included; the others inside
        // the loop of writes.
        const bool inWrites = kill % 4 != 0;
        const std::string out =
            KillSaveLoop(Saves(), Temp.Path() / "loop.txt",
                         std::chrono::microseconds(inWrites ? inLoop(random) : fromStart(random)), inWrites);
        for (const std::string& line : Lines(out)) {
            // Only lines that begin with "saved "; the number after those six characters is the
            // counter that run reports written.
            if (line.rfind("saved ", 0) == 0) {
                const long saved = std::stol(line.substr(6));
                // Strictly greater: a loop that goes on from the stored counter must never report
                // a value already reported.
                EXPECT_GT(saved, lastSaved) << "the counter goes on from what was saved";
                lastSaved = saved;
                // Counts reported saves, not kills.
                ++killsWithinWrites;
            }
        }
        // A .tmp file left behind shows the kill came while a write was under way, yet the check
        // below must still load the last whole save.
        if (fs::exists(Saves() / "lumbrix_gamesave.json.tmp")) {
            ++tmpLeft;
        }
        // Leak checking at exit would double each check's run time over 200 checks; the other
        // probe runs keep it.
        ProbeResult check = RunProbe(Temp, "LANG=C ASAN_OPTIONS=detect_leaks=0", SavesArgument());
        // Run without steps, the probe prints the save, including SAVE_LOOP_COUNTER once the loop
        // has stored one.
        ASSERT_EQ(check.ExitCode, 0) << check.Err;
        ASSERT_EQ(check.Err.find("LoadFailed"), std::string::npos) << "kill " << kill << "\n" << check.Err;
        // A save with no counter yet counts as 0.
        long stored = 0;
        if (const size_t at = check.Out.find(counterMember); at != std::string::npos) {
            // Twelve characters hold any counter reached here; std::stol stops at the first
            // character that is no digit, such as a comma or newline.
            stored = std::stol(check.Out.substr(at + counterMember.size(), 12));
        }
        // The stored counter may be ahead of the last one reported, when the kill came after a
        // write but before its line was printed, but never behind it.
        ASSERT_GE(stored, lastSaved) << "kill " << kill;
        lastSaved = stored;
    }
    EXPECT_GT(killsWithinWrites, 0);
    EXPECT_GT(tmpLeft, 0) << "no kill landed inside a write";
    // No kill may leave a save that fails to load and gets moved aside.
    EXPECT_FALSE(fs::exists(Saves() / "lumbrix_gamesave.json.corrupt"));
}

TEST(ProgramWindow, SavedSizesAreFittedToTheDisplayAndTheSettingsFileRewritten) {
    // A virtual display of 1280 by 1024 pixels; without a running X server the test cannot go on,
    // and the message carries the display's problem.
    XvfbDisplay display("1280x1024x24");
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    // The program runs the game, which needs its content.
    lumbrix::test::ProgramCopy program(true);
    fs::create_directories(program.Saves());
    // A width far beyond any display, a height that is no number, and no sound, music or maximized
    // keys.
    std::ofstream(program.Saves() / "lumbrix_preferences.json")
        << R"({"PREFS_WINDOW_WIDTH": 99999, "PREFS_WINDOW_HEIGHT": "x", "PREFS_WINDOW_FULLSCREEN": false})";
    // Dummy audio and no leak check at exit; five frames give the program time to fit the window
    // and write the settings back.
    const int exitCode = program.Run(
        "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display.Display(),
        "--quit-after-frames 5");
    ASSERT_EQ(exitCode, 0) << program.Err() << program.Log();
    const std::string text = ReadAll(program.Saves() / "lumbrix_preferences.json");
    PreferenceFile settings("lumbrix_preferences.json");
    settings.LoadJson(text);
    // Reloading and writing out again gives the same text, so the program wrote the file in
    // PreferenceFile's own layout.
    EXPECT_EQ(settings.ToJson(), text) << "written in the file layout";
    const int width = settings.GetInt("PREFS_WINDOW_WIDTH", -1);
    const int height = settings.GetInt("PREFS_WINDOW_HEIGHT", -1);
    // Both sizes end up between 320 and the display's 1280 by 1024.
    EXPECT_GE(width, 320);
    EXPECT_LE(width, 1280);
    EXPECT_GE(height, 320);
    EXPECT_LE(height, 1024);
    EXPECT_FALSE(settings.GetBool("PREFS_WINDOW_FULLSCREEN", true));
    // Keys missing from the file were added with their defaults: not maximized, sound and music
    // on, while the stored fullscreen false is kept.
    EXPECT_FALSE(settings.GetBool("PREFS_WINDOW_MAXIMIZED", true));
    EXPECT_TRUE(settings.GetBool("SOUND_ON", false));
    EXPECT_TRUE(settings.GetBool("MUSIC_ON", false));
}

} // namespace
} // namespace lumbrix::test::saves
