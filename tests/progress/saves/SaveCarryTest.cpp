// The saves of every candidate folder that reads come together at each start: the best record of
// each level, the furthest open counts, the keys a file lacks. Which copy is newer is never judged by
// its time of change, which a clock set wrong can put anywhere.
#include "progress/PreferenceLog.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "tests/progress/saves/SavesFixture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumbrix::test::saves::carry {
namespace {

namespace fs = std::filesystem;
using lumbrix::test::ReadAll;
using lumbrix::test::TempFolder;

constexpr const char* OldSave = R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "UNLOCKED_LEVELS_0": 1})";
constexpr const char* OldSettings = R"({"PREFS_INTRO_WATCHED": true, "SOUND_ON": false})";

void Write(const fs::path& path, const std::string& text, std::chrono::hours age = std::chrono::hours(24)) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

PreferenceFile::ValueMap Values(const std::string& text) {
    PreferenceFile file("f");
    file.LoadJson(text);
    return file.Values();
}

std::vector<std::string> Carried(const RecordingLog& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.rfind("SavesCarried: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

class SaveCarry : public SavesTest {
protected:
    void SetUp() override {
        SavesTest::SetUp();
        // The stores are the folders' own.
        Preferences::Reset();
        Preferences::SetClock([this] { return Now; });
    }
    // The program's, the documents' and the data folder's save folders, in the order they are tried.
    std::vector<fs::path> Folders() const {
        const fs::path& root = Root.empty() ? Temp.Path() : Root;
        return {root / "game" / "Lumbrix_SaveData", root / "Documents" / "Lumbrix_SaveData",
                root / "share" / "Lumbrix_SaveData"};
    }
    // Starts as the game does, with the saves going to the folder chosen, and saves what was carried.
    UserData& Start(size_t chosen) {
        UserData::ResetInstance();
        Preferences::Reset();
        Preferences::SetClock([this] { return Now; });
        fs::create_directories(Folders()[chosen]);
        std::vector<std::string> passedOver;
        for (size_t i = 0; i < chosen; ++i)
            passedOver.push_back(Folders()[i].string() + " (Read-only file system)");
        Preferences::UseSaveFolders({Folders(), chosen, passedOver});
        UserData& data = UserData::Instance();
        Preferences::Update();
        return data;
    }
    TempFolder Temp;
    // Where the folders are, when not in Temp.
    fs::path Root;
};

TEST_F(SaveCarry, TheBestOfEveryFolderIsKeptWhateverTheTimesOfChange) {
    using std::chrono::hours;
    const std::string save = Preferences::GameSaveFileName;
    const std::string finish = R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "SCORE_0_1": 1200, "STARS_0_1": 1,
                                   "UNLOCKED_LEVELS_0": 2})";
    struct Case {
        const char* Name;
        std::vector<std::optional<std::string>> Saves; // the game save in each folder
        size_t Chosen;
        std::optional<hours> Age;       // of the copies not chosen (negative: dated ahead of the clock)
        std::string Kept;               // what the chosen folder's game save holds afterwards
        std::vector<size_t> CarriedFrom; // the folders named in the one line
    };
    const Case cases[] = {
        {"the folder chosen has none", {OldSave, std::nullopt}, 1, std::nullopt, OldSave, {0}},
        {"it holds the finish of another level", {OldSave, R"({"SCORE_0_1": 1200, "STARS_0_1": 1})"}, 1,
         std::nullopt, R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "SCORE_0_1": 1200, "STARS_0_1": 1,
                           "UNLOCKED_LEVELS_0": 1})", {0}},
        {"it holds all the other's records, and better", {OldSave, R"({"SCORE_0_0": 4944, "STARS_0_0": 3,
           "UNLOCKED_LEVELS_0": 1})"}, 1, hours(-24 * 365),
         R"({"SCORE_0_0": 4944, "STARS_0_0": 3, "UNLOCKED_LEVELS_0": 1})", {}},
        {"a copy dated a year ahead of the clock holds only older records", {OldSave, finish}, 1,
         hours(-24 * 365), finish, {}},
        {"a folder after the one chosen holds a finish made while the chosen could not be written",
         {OldSave, finish}, 0, hours(1), finish, {1}},
        {"best score and best stars from different copies",
         {R"({"SCORE_0_0": 3500, "STARS_0_0": 3})", R"({"SCORE_0_0": 4900, "STARS_0_0": 2})",
          R"({"SCORE_0_1": 1000, "STARS_0_1": 1, "STAT_SPRING_SHOT": 7})"},
         1, std::nullopt,
         R"({"SCORE_0_0": 4900, "STARS_0_0": 3, "SCORE_0_1": 1000, "STARS_0_1": 1, "STAT_SPRING_SHOT": 7})",
         {0, 2}},
        {"a damaged copy is passed over", {"{\"SCORE_0_0", "{}"}, 1, std::nullopt, "{}", {}},
        {"what a copy may not hold is not carried",
         {R"({"SCORE_0_0": 1000, "STARS_0_0": 9, "UNLOCKED_CHAPTERS": 2.0, "NOTE": ")" + std::string(300, 'n') +
              R"("})",
          std::nullopt},
         1, std::nullopt, R"({"SCORE_0_0": 1000})", {0}},
        {"nothing anywhere", {std::nullopt, std::nullopt}, 1, std::nullopt, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder temp;
        Root = temp.Path();
        for (size_t i = 0; i < c.Saves.size(); ++i)
            if (c.Saves[i])
                Write(Folders()[i] / save, *c.Saves[i], i == c.Chosen ? hours(24) : c.Age.value_or(hours(48)));
        const std::optional<std::string> before =
            c.Saves[c.Chosen] ? std::optional<std::string>(ReadAll(Folders()[c.Chosen] / save)) : std::nullopt;
        Log->Entries.clear();
        Start(c.Chosen);

        std::vector<std::string> expected;
        if (!c.CarriedFrom.empty()) {
            std::string files;
            for (size_t from : c.CarriedFrom)
                files += (files.empty() ? "" : ", ") + save + " from " + Folders()[from].string();
            expected.push_back("SavesCarried: Carried " + files + " into " + Folders()[c.Chosen].string() +
                               ", where the saves go now");
        }
        EXPECT_EQ(Carried(*Log), expected);
        if (c.Kept.empty()) {
            EXPECT_FALSE(fs::exists(Folders()[c.Chosen] / save));
        } else if (c.CarriedFrom.empty() && before) {
            EXPECT_EQ(ReadAll(Folders()[c.Chosen] / save), *before) << "nothing new: not written";
        } else {
            EXPECT_EQ(Values(ReadAll(Folders()[c.Chosen] / save)), Values(c.Kept));
        }
        for (size_t i = 0; i < c.Saves.size(); ++i) {
            if (i != c.Chosen && c.Saves[i]) {
                EXPECT_EQ(ReadAll(Folders()[i] / save), *c.Saves[i]) << "a folder only read is left as it was";
            }
        }
        EXPECT_FALSE(fs::exists(Folders()[c.Chosen] / (save + ".replaced")));

        // Every later start finds nothing more to carry, and the records stay.
        for (int start = 0; start < 2; ++start) {
            Log->Entries.clear();
            Start(c.Chosen);
            EXPECT_TRUE(Carried(*Log).empty()) << "start " << start;
            if (!c.Kept.empty()) {
                EXPECT_EQ(Values(ReadAll(Folders()[c.Chosen] / save)), Values(c.Kept));
            }
        }
    }
}

// The settings are choices, not records: the folder chosen keeps its own, and takes from the others
// only the keys it lacks; an intro once watched stays watched.
TEST_F(SaveCarry, SettingsKeepTheChosenFoldersChoicesAndTakeOnlyWhatItLacks) {
    const std::string settings = Preferences::SettingsFileName;
    Write(Folders()[0] / settings, R"({"PREFS_INTRO_WATCHED": true, "SOUND_ON": false, "MUSIC_ON": false,
                                      "PREFS_WINDOW_WIDTH": 800})");
    Write(Folders()[1] / settings, R"({"PREFS_INTRO_WATCHED": false, "SOUND_ON": true})");
    UserData& data = Start(1);
    EXPECT_FALSE(data.SoundDisabled()) << "the chosen folder's choice";
    EXPECT_TRUE(data.MusicDisabled()) << "a choice it lacked";
    EXPECT_EQ(Values(ReadAll(Folders()[1] / settings)),
              Values(R"({"PREFS_INTRO_WATCHED": true, "SOUND_ON": true, "MUSIC_ON": false,
                         "PREFS_WINDOW_WIDTH": 800})"));
}

// No candidate folder can be written (one full disk holds them all): the run plays from what every
// folder holds, and one line says so and that this run's progress cannot be kept.
TEST_F(SaveCarry, WithNoFolderToWriteTheRunPlaysFromTheSavesThatRead) {
    Write(Folders()[0] / Preferences::GameSaveFileName, OldSave);
    Write(Folders()[0] / Preferences::SettingsFileName, OldSettings);
    Write(Folders()[2] / Preferences::GameSaveFileName, R"({"SCORE_0_1": 1200, "STARS_0_1": 1})");
    const std::vector<std::string> passedOver = {Folders()[0].string() + " (No space left on device)",
                                                 Folders()[1].string() + " (No space left on device)",
                                                 Folders()[2].string() + " (No space left on device)"};
    Preferences::UseSaveFolders({Folders(), std::nullopt, passedOver});
    EXPECT_EQ(Preferences::SaveDirectory(), ".");
    EXPECT_EQ(Preferences::WritingDirectory(), std::nullopt);
    UserData& data = UserData::Instance();
    EXPECT_EQ(data.GetStarsEnd(0, UserData::PlaceCount), 4);
    EXPECT_EQ(data.GetUnlockedLevels(0), 1);
    EXPECT_TRUE(data.SoundDisabled());
    EXPECT_TRUE(Preferences::SettingsFile().GetBool("PREFS_INTRO_WATCHED", false)) << "a returning player";
    std::vector<std::string> warnings;
    for (const auto& entry : Log->Entries)
        if (entry.Level >= tarvel2d::LogLevel::Warning)
            warnings.push_back(entry.Event.Name + ": " + entry.Message);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "NoSaveFolder: No save folder can be written (passed over " + passedOver[0] + ", " +
                            passedOver[1] + ", " + passedOver[2] + "); this run plays from the saves in " +
                            Folders()[0].string() + ", " + Folders()[2].string() +
                            " and its progress cannot be kept"});
}

// The player's folder beside the program has become read-only and holds their records: the game
// passes over it to the documents folder, and there finds the records, and keeps them with a finish.
TEST_F(SaveCarry, AReadOnlyFolderHoldingRecordsIsCarriedIntoTheFolderWritten) {
    const fs::path program = Temp.Path() / "game";
    const fs::path old = program / "Lumbrix_SaveData";
    const fs::path documents = Temp.Path() / "Documents";
    const fs::path written = documents / "Lumbrix_SaveData";
    Write(old / Preferences::GameSaveFileName, OldSave);
    Write(old / Preferences::SettingsFileName, OldSettings);
    fs::create_directories(documents);
    // Root writes whatever a folder's mode says: the run that meets the read-only folder is a
    // player's, who owns the documents folder but not the program's.
    const bool root = ::geteuid() == 0;
    if (root) {
        fs::permissions(Temp.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        ASSERT_EQ(::chown(documents.c_str(), 65534, 65534), 0);
    } else {
        fs::permissions(old, fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        Preferences::SaveFolders folders = Preferences::ChooseSaveFolders(program, documents, std::nullopt);
        if (!folders.Chosen || folders.Candidates[*folders.Chosen] != written || folders.PassedOver.size() != 1 ||
            folders.PassedOver[0].rfind(old.string() + " (", 0) != 0)
            ::_exit(11);
        Preferences::Reset();
        UserData::ResetInstance();
        Preferences::UseSaveFolders(folders);
        UserData& data = UserData::Instance();
        if (Preferences::CarriedSaves().size() != 2)
            ::_exit(12);
        if (data.GetStarsEnd(0, UserData::PlaceCount) != 3 || data.GetUnlockedLevels(0) != 1 || !data.SoundDisabled())
            ::_exit(13);
        data.CompleteLevel(LevelPosition(1, 0), 2, 100.0f);
        Preferences::RequestSave();
        Preferences::Update();
        ::_exit(Preferences::SaveRequested() ? 14 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!root) {
        fs::permissions(program, fs::perms::owner_all);
        fs::permissions(old, fs::perms::owner_all);
    }
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no player to be; 11: the folder was not passed over; 12: nothing carried; 13: the records
    // did not load; 14: the finish was not saved.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(ReadAll(old / Preferences::GameSaveFileName), OldSave) << "the read-only folder is left as it was";
    PreferenceFile kept(Preferences::GameSaveFileName);
    kept.LoadJson(ReadAll(written / Preferences::GameSaveFileName));
    EXPECT_EQ(kept.GetInt("STARS_0_0", 0), 3) << "the old record is kept";
    EXPECT_EQ(kept.GetInt("STARS_0_1", 0), 2) << "beside the new one";
    EXPECT_EQ(kept.GetInt("UNLOCKED_LEVELS_0", 0), 2);
    PreferenceFile settings(Preferences::SettingsFileName);
    settings.LoadJson(ReadAll(written / Preferences::SettingsFileName));
    EXPECT_TRUE(settings.GetBool("PREFS_INTRO_WATCHED", false)) << "a returning player sees no intro";
}

class SaveCarryLog : public SavesTest {};

// The line that tells the player where their saves went.
TEST_F(SaveCarryLog, CarriedSavesAreNamedInOneLine) {
    PreferenceLog::SavesCarried("/docs/Lumbrix_SaveData",
                                {{Preferences::GameSaveFileName, "/game/Lumbrix_SaveData"},
                                 {Preferences::SettingsFileName, "/game/Lumbrix_SaveData"}});
    PreferenceLog::SavesCarried("/docs/Lumbrix_SaveData", {});
    ASSERT_EQ(Log->Lines().size(), 1u);
    EXPECT_EQ(Log->Lines()[0], "SavesCarried: Carried lumbrix_gamesave.json from /game/Lumbrix_SaveData, "
                               "lumbrix_preferences.json from /game/Lumbrix_SaveData into /docs/Lumbrix_SaveData, "
                               "where the saves go now");
}

} // namespace
} // namespace lumbrix::test::saves::carry
