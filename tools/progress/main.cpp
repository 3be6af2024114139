// progress: completes and skips levels in a save folder and prints what was saved. See Usage below.
#include "game/Kinds.h"
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/FileLoader.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/Log.h"
#include "progress/LevelTable.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "widgets/text/Messages.h"

using namespace lumbrix;
namespace Invariant = tarvel2d::Invariant;

namespace {

// Printed whole for --help, and after any command-line error.
constexpr const char* Usage =
    R"(Usage:
  progress --saves DIR [STEP ...]
      Loads the two preference files from DIR (as the game does at start), runs the steps in
      order, saves once, and prints:
        the file name of the settings file, then its JSON as saved; the same for the game save;
        per chapter one line "chapter C: " followed by one character per slot: "." closed,
        "o" open, "0".."9" the stars of a saved record, "x" locked by chapter progress;
        the STARS_AND_SCORE text of the player's language filled with the total stars, 390
        and the total score.
      Steps:
        complete FILE STARS SECONDS   completes level file FILE (169 is the final level) with
                                      STARS (0..3) in SECONDS and prints
                                      "complete FILE (CHAPTER,SLOT): score N"
        complete chapter:C STARS SECONDS
                                      the same for every level of chapter index C in slot order
        skip FILE                     skips the level: its chapter's next slot opens; prints
                                      "skip FILE (CHAPTER,SLOT): open to slot N"
        unlock C                      opens chapter index C; prints "unlock C: N chapters"
        sound on|off, music on|off    the settings switches; prints "sound on" and so on
  progress --saves DIR --save-loop N
      Loads as above, makes the game save large, then N times raises the counter
      "SAVE_LOOP_COUNTER" (from its saved value) and saves, printing "saved I" once the write
      of counter I has finished. Used to show that a killed program never loses a saved file.
  progress --help
      Prints this text.

Log messages go to standard error as "[Level] Category Event: message". A failed step or save
prints "progress: <message>" on standard error and ends with exit code 1; a bad command line
ends with exit code 2.
)";

// The value is read back from the game save, so successive --save-loop runs keep counting up.
constexpr const char* CounterKey = "SAVE_LOOP_COUNTER";
// Together with the 96-character filler, this makes about 96 000 characters of values on each
// save.
constexpr int PadEntries = 1000;

// Not derived from std::exception, so the general catch in main does not take it; its own handlers
// print the usage and exit 2.
struct BadCommandLine {
    std::string Message;
};

// Log lines without a time, so a run prints the same every time.
class StandardErrorLog : public tarvel2d::ILoggerFactory {
public:
    // Only Information and higher are written.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level >= tarvel2d::LogLevel::Information;
    }
    void Write(const tarvel2d::LogEntry& entry) override {
        std::cerr << "[" << tarvel2d::LogLevelName(entry.Level) << "] " << entry.Category << " "
                  << entry.Event.Name << ": " << entry.Message << "\n";
        if (entry.Exception) {
            std::cerr << "  " << *entry.Exception << "\n";
        }
        // Flushed after every entry so a log line is out before anything that follows, even if the
        // process is killed.
        std::cerr.flush();
    }
};

// A parse failure is a command-line error (exit 2), and the message names the argument in
// question.
int ParseWhole(const std::string& text, const char* what) {
    int value = 0;
    if (!Invariant::TryParseInt(text, value)) {
        throw BadCommandLine{std::string(what) + " must be a whole number, not '" + text + "'"};
    }
    return value;
}

// Formats, for example, "40 (2,5)": the file, then its chapter and slot.
std::string Place(int file, const LevelPosition& position) {
    return std::to_string(file) + " (" + std::to_string(position.Chapter) + "," +
           std::to_string(position.Level) + ")";
}

// The printed score is whatever CompleteLevel returns for that position, stars and time.
void Complete(UserData& data, int file, int stars, float seconds) {
    const LevelPosition position = LevelTable::GetLevelPosition(file);
    const int score = data.CompleteLevel(position, stars, seconds);
    std::cout << "complete " << Place(file, position) << ": score " << score << "\n";
}

// Runs the steps in order.
void RunSteps(UserData& data, const std::vector<std::string>& steps) {
    size_t i = 0;
    // Each call consumes the next argument. When none is left it raises a command-line error
    // naming what was expected.
    auto next = [&](const char* what) -> const std::string& {
        if (i >= steps.size()) {
            throw BadCommandLine{std::string("missing ") + what};
        }
        return steps[i++];
    };
    while (i < steps.size()) {
        const std::string step = steps[i++];
        if (step == "complete") {
            const std::string target = next("FILE or chapter:C after complete");
            const int stars = ParseWhole(next("STARS after complete"), "STARS");
            const std::string secondsText = next("SECONDS after complete");
            double seconds = 0.0;
            // The time and the stars are both checked before the target is used, so a bad value
            // never completes anything.
            if (!Invariant::TryParseDouble(secondsText, seconds) || !std::isfinite(seconds) ||
                seconds < 0.0) {
                throw BadCommandLine{"SECONDS must be a number of 0 or more, not '" + secondsText + "'"};
            }
            if (stars < 0 || stars > 3) {
                throw BadCommandLine{"STARS must be 0 to 3, not " + std::to_string(stars)};
            }
            // A prefix test: "chapter:3" takes chapter 3, and substr(8) drops the eight characters
            // of "chapter:".
            if (target.rfind("chapter:", 0) == 0) {
                const int chapter = ParseWhole(target.substr(8), "C");
                if (chapter < 0 || chapter >= LevelTable::ChapterCount) {
                    throw BadCommandLine{"C must be a chapter index 0 to 6, not " + std::to_string(chapter)};
                }
                // Every file of the chapter is completed with the same stars and time, in the
                // list's order.
                for (int file : LevelTable::LevelsList()[chapter]) {
                    Complete(data, file, stars, static_cast<float>(seconds));
                }
            } else {
                Complete(data, ParseWhole(target, "FILE"), stars, static_cast<float>(seconds));
            }
        } else if (step == "skip") {
            const int file = ParseWhole(next("FILE after skip"), "FILE");
            const LevelPosition position = LevelTable::GetLevelPosition(file);
            // Printed after the skip, so the count already includes the newly opened slot.
            data.SkipLevel(position);
            std::cout << "skip " << Place(file, position) << ": open to slot "
                      << data.GetUnlockedLevels(position.Chapter) << "\n";
        } else if (step == "unlock") {
            const int chapter = ParseWhole(next("C after unlock"), "C");
            if (chapter < 0 || chapter >= LevelTable::ChapterCount) {
                throw BadCommandLine{"C must be a chapter index 0 to 6, not " + std::to_string(chapter)};
            }
            data.UnlockChapter(chapter);
            std::cout << "unlock " << chapter << ": " << data.UnlockedChapters() << " chapters\n";
        } else if (step == "sound" || step == "music") {
            const std::string& state = next("on or off");
            if (state != "on" && state != "off") {
                throw BadCommandLine{step + " takes on or off, not '" + state + "'"};
            }
            if (step == "sound") {
                // The switches are stored as disabled flags, so "off" sets true.
                data.SetSoundDisabled(state == "off");
            } else {
                data.SetMusicDisabled(state == "off");
            }
            std::cout << step << " " << state << "\n";
        } else {
            throw BadCommandLine{"unknown step '" + step + "'"};
        }
    }
}

// Saves as the game does at a checkpoint; a failure ends the probe.
void SaveNow() {
    // Update carries out the requested write. A request still pending afterwards means the write
    // did not happen, and the exception ends the run with exit code 1.
    Preferences::RequestSave();
    Preferences::Update();
    if (Preferences::SaveRequested()) {
        throw tarvel2d::IOException("The save failed; see the log above.");
    }
}

// LevelPosition takes the slot first. The order of tests fixes the mark: a chapter lock gives 'x'
// even if a record exists, then a record's stars, then open or closed.
char SlotMark(const UserData& data, int chapter, int slot) {
    const LevelPosition position(slot, chapter);
    if (position.LockedByChapterProgress()) {
        return 'x';
    }
    if (std::optional<LevelData> record = data.GetLevelData(position.GlobalPosition())) {
        // Star counts from 0 to 9 print as that digit, and any other count as '+'.
        return record->Stars >= 0 && record->Stars <= 9 ? static_cast<char>('0' + record->Stars) : '+';
    }
    // Every slot up to and including the unlocked-levels value is 'o': a value of 2 marks slots 0,
    // 1 and 2 as open.
    return slot <= data.GetUnlockedLevels(chapter) ? 'o' : '.';
}

void PrintSaved(const UserData& data) {
    for (const PreferenceFile* file : {&Preferences::SettingsFile(), &Preferences::GameSaveFile()}) {
        std::cout << file->FileName() << "\n" << file->ToJson() << "\n";
    }
    for (int chapter = 0; chapter < LevelTable::ChapterCount; ++chapter) {
        std::string line = "chapter " + std::to_string(chapter) + ": ";
        for (int slot = 0; slot < LevelTable::ChapterSize(chapter); ++slot) {
            line += SlotMark(data, chapter, slot);
        }
        std::cout << line << "\n";
    }
    // The stars and score are summed over places 0 to PlaceCount; the fixed 390 fills the second
    // slot of the text.
    std::cout << Messages::StarsAndScoreFormat().Apply({data.GetStarsEnd(0, UserData::PlaceCount), 390,
                                                        data.GetScoreEnd(0, UserData::PlaceCount)})
              << "\n";
}

// The padding is written once, before the loop, and goes out with the first save. Keys run from
// SAVE_LOOP_PAD_0000 to SAVE_LOOP_PAD_0999.
void SaveLoop(int rounds) {
    PreferenceFile& save = Preferences::GameSaveFile();
    // Large enough that each write takes a while, so a kill often lands inside one.
    const std::string filler(96, 'p');
    for (int i = 0; i < PadEntries; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "SAVE_LOOP_PAD_%04d", i);
        save.Set(key, filler);
    }
    int counter = save.GetInt(CounterKey, 0);
    for (int round = 0; round < rounds; ++round) {
        counter += 1;
        save.Set(CounterKey, static_cast<int32_t>(counter));
        // SaveNow throws when a write fails, so "saved I" is printed only for a counter that was
        // written.
        SaveNow();
        // std::endl flushes, so a reader sees "saved I" as soon as that save has finished.
        std::cout << "saved " << counter << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    lumbrix::RegisterKinds();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string saves;
    std::optional<int> loop;
    std::vector<std::string> steps;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--help") {
                std::cout << Usage;
                return 0;
            }
            // Only the first --saves and the first --save-loop are options. A repeated one and its
            // value go into the steps, and later fail as an unknown step or as "--save-loop takes
            // no steps".
            if (args[i] == "--saves" && saves.empty()) {
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    throw BadCommandLine{"--saves needs a folder"};
                }
                saves = args[++i];
            } else if (args[i] == "--save-loop" && !loop) {
                if (i + 1 >= args.size()) {
                    throw BadCommandLine{"--save-loop needs a count"};
                }
                // A count of 0 still loads the saves, but saves nothing and prints nothing.
                loop = ParseWhole(args[++i], "N");
                if (*loop < 0) {
                    throw BadCommandLine{"N must be 0 or more"};
                }
            } else {
                steps.push_back(args[i]);
            }
        }
        if (saves.empty()) {
            throw BadCommandLine{"--saves DIR is required"};
        }
        if (loop && !steps.empty()) {
            throw BadCommandLine{"--save-loop takes no steps"};
        }
    } catch (const BadCommandLine& bad) {
        // The message goes out before the usage text, and no save folder is touched.
        std::cerr << "progress: " << bad.Message << "\n" << Usage;
        return 2;
    }

    // Installed only after the command line is accepted, so command-line errors never pass through
    // the log.
    tarvel2d::Log::SetFactory(std::make_shared<StandardErrorLog>());
    // Kept alive until main returns, because Messages is given its address.
    tarvel2d::FileLoader files;
    Messages::Reset(&files);
    // Set before the user data is first used below, so progress is read from and written to DIR.
    Preferences::SetSaveDirectory(saves);
    int code = 0;
    try {
        // Taken in both branches, so the saves are loaded before the loop or the steps begin.
        UserData& data = UserData::Instance();
        if (loop) {
            SaveLoop(*loop);
        } else {
            RunSteps(data, steps);
            SaveNow();
            PrintSaved(data);
        }
    } catch (const BadCommandLine& bad) {
        std::cerr << "progress: " << bad.Message << "\n" << Usage;
        code = 2;
    } catch (const std::exception& error) {
        // Standard output is flushed before the error is printed, so lines from completed steps
        // appear ahead of it.
        std::cout.flush();
        std::cerr << "progress: " << error.what() << "\n";
        code = 1;
    }
    std::cout.flush();
    // The log factory is removed before main returns, so nothing logs through it during teardown.
    tarvel2d::Log::SetFactory(nullptr);
    return code;
}
