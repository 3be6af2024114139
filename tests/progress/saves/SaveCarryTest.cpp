// A save folder the game can no longer write still holds the player's progress: its saves are
// carried into the folder the game writes, and a newer save there is never replaced by an older one.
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
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumbrix::test::saves {
namespace {

namespace fs = std::filesystem;
using lumbrix::test::ReadAll;
using lumbrix::test::TempFolder;

constexpr const char* OldSave = R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "UNLOCKED_LEVELS_0": 1})";
constexpr const char* OldSettings = R"({"PREFS_INTRO_WATCHED": true, "SOUND_ON": false})";

void Write(const fs::path& path, const std::string& text, std::chrono::hours age) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(SaveCarry, TheNewestCopyThatLoadsIsCarriedAndNeverOverANewerOne) {
    using std::chrono::hours;
    const std::string save = Preferences::GameSaveFileName;
    struct Case {
        const char* Name;
        std::optional<std::string> First;  // the game save in the first folder passed over, a day old
        std::optional<std::string> Second; // in the second, two days old
        std::optional<hours> WrittenAge;   // the age of the game save already in the written folder
        std::optional<std::string> Carried; // what the written folder's game save holds afterwards
        bool Replaced;                      // the one it had is kept beside it
    };
    const std::string written = R"({"SCORE_0_0": 1000, "STARS_0_0": 1})";
    const Case cases[] = {
        {"the written folder has none", OldSave, std::nullopt, std::nullopt, OldSave, false},
        {"the written folder's is older", OldSave, std::nullopt, hours(30), OldSave, true},
        {"the written folder's is newer", OldSave, std::nullopt, hours(1), written, false},
        {"the written folder's is as old", OldSave, std::nullopt, hours(24), written, false},
        {"the newer of two folders passed over", OldSave, "{}", std::nullopt, OldSave, false},
        {"a damaged newer copy is passed over", "{\"SCORE", "{}", std::nullopt, "{}", false},
        {"nothing to carry", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder temp;
        const fs::path first = temp.Path() / "game" / "Lumbrix_SaveData";
        const fs::path second = temp.Path() / "Documents" / "Lumbrix_SaveData";
        const fs::path folder = temp.Path() / "share" / "Lumbrix_SaveData";
        fs::create_directories(folder);
        if (c.First)
            Write(first / save, *c.First, hours(24));
        if (c.Second)
            Write(second / save, *c.Second, hours(48));
        if (c.WrittenAge)
            Write(folder / save, written, *c.WrittenAge);

        const std::vector<Preferences::CarriedSave> carried = Preferences::CarrySaves({first, second}, folder);
        const bool carries = c.Carried && (!c.WrittenAge || *c.Carried != written);
        ASSERT_EQ(carried.size(), carries ? 1u : 0u);
        if (carries) {
            EXPECT_EQ(carried[0].File, save);
            EXPECT_EQ(carried[0].From, *c.Carried == OldSave ? first : second);
            EXPECT_FALSE(carried[0].Failure);
        }
        if (c.Carried)
            EXPECT_EQ(ReadAll(folder / save), *c.Carried);
        else
            EXPECT_FALSE(fs::exists(folder / save));
        EXPECT_EQ(fs::exists(folder / (save + Preferences::ReplacedSuffix)), c.Replaced);
        if (c.Replaced)
            EXPECT_EQ(ReadAll(folder / (save + Preferences::ReplacedSuffix)), written);
        EXPECT_FALSE(fs::exists(folder / Preferences::SettingsFileName));
        // The next start finds nothing newer to carry.
        EXPECT_TRUE(Preferences::CarrySaves({first, second}, folder).empty());
    }
}

// The player's folder beside the program has become read-only and holds their records: the game
// passes over it to the documents folder, and there finds the records, and keeps them with a finish.
TEST(SaveCarry, AReadOnlyFolderHoldingRecordsIsCarriedIntoTheFolderWritten) {
    TempFolder temp;
    const fs::path program = temp.Path() / "game";
    const fs::path old = program / "Lumbrix_SaveData";
    const fs::path documents = temp.Path() / "Documents";
    const fs::path written = documents / "Lumbrix_SaveData";
    Write(old / Preferences::GameSaveFileName, OldSave, std::chrono::hours(24));
    Write(old / Preferences::SettingsFileName, OldSettings, std::chrono::hours(24));
    fs::create_directories(documents);
    // Root writes whatever a folder's mode says: the run that meets the read-only folder is a
    // player's, who owns the documents folder but not the program's.
    const bool root = ::geteuid() == 0;
    if (root) {
        fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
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
        std::vector<std::string> why;
        std::vector<fs::path> passedOver;
        const std::string chosen =
            Preferences::DetermineSaveDirectory(program, documents, std::nullopt, &why, &passedOver);
        if (chosen != written.string() || passedOver != std::vector<fs::path>{old})
            ::_exit(11);
        if (Preferences::CarrySaves(passedOver, chosen).size() != 2)
            ::_exit(12);
        Preferences::Reset();
        UserData::ResetInstance();
        Preferences::SetSaveDirectory(chosen);
        UserData& data = UserData::Instance();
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
                                {{Preferences::GameSaveFileName, "/game/Lumbrix_SaveData", std::nullopt},
                                 {Preferences::SettingsFileName, "/game/Lumbrix_SaveData", std::nullopt}});
    PreferenceLog::SavesCarried("/docs/Lumbrix_SaveData", {});
    ASSERT_EQ(Log->Lines().size(), 1u);
    EXPECT_EQ(Log->Lines()[0], "SavesCarried: Carried lumbrix_gamesave.json from /game/Lumbrix_SaveData, "
                               "lumbrix_preferences.json from /game/Lumbrix_SaveData into /docs/Lumbrix_SaveData, "
                               "where the saves go now");
}

} // namespace
} // namespace lumbrix::test::saves
