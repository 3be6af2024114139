// A save folder that stops taking the saves (a full disk, a folder made read-only) gives way to the
// next that does; a file another running game saved meanwhile becomes one with this game's.
#include "tests/progress/saves/SavesFixture.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumbrix::test::saves::moves {
namespace {

using ::testing::ElementsAre;

constexpr const char* GameSave = "lumbrix_gamesave.json";
constexpr const char* Settings = "lumbrix_preferences.json";
constexpr const char* OldSave = R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "UNLOCKED_LEVELS_0": 1})";

PreferenceFile Loaded(const std::string& text) {
    PreferenceFile file(GameSave);
    file.LoadJson(text);
    return file;
}

std::vector<std::string> Named(const RecordingLog& log, const std::string& event) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.rfind(event + ": ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Three save folders and ".", each a fake store the test fails at will.
class SaveMove : public SavesTest {
protected:
    const std::vector<std::string> Names = {"/game/Lumbrix_SaveData", "/docs/Lumbrix_SaveData",
                                            "/share/Lumbrix_SaveData", "."};

    void SetUp() override {
        SavesTest::SetUp();
        for (const std::string& name : Names) {
            Folders[name] = std::make_unique<FakeStore>(name);
            Folders[name]->Clock = &Now;
        }
        Folders[Names[0]]->Files[GameSave] = OldSave;
    }
    // A start of the game with the saves going to the candidate chosen (none: none could be written).
    UserData& Start(std::optional<size_t> chosen) {
        UserData::ResetInstance();
        Preferences::Reset();
        Preferences::SetClock([this] { return Now; });
        Preferences::SetStoreFactory(
            [this](const std::string& folder) { return std::make_unique<FolderStore>(*Folders.at(folder)); });
        std::vector<std::filesystem::path> candidates(Names.begin(), Names.end());
        Preferences::UseSaveFolders({candidates, chosen, {}});
        return UserData::Instance();
    }
    void RunUntil(int64_t end) {
        for (; Now <= end; Now += 50)
            Preferences::Update();
    }
    FakeStore& Folder(size_t i) { return *Folders.at(Names[i]); }

    std::map<std::string, std::unique_ptr<FakeStore>> Folders;
};

TEST_F(SaveMove, AFolderThatCannotTakeTheSavesGivesWayToTheNextThatCan) {
    struct Case {
        const char* Name;
        std::set<size_t> Full;                        // folders whose every write fails
        std::set<std::string> GameSaveOnly;           // files that fail in the folder chosen alone
        std::optional<size_t> TakesThem;              // where the finish is saved; none: nowhere
    };
    const Case cases[] = {
        {"the folder chosen is full", {0}, {}, 1},
        {"the next one is full too", {0, 1}, {}, 2},
        {"only the game save no longer fits", {}, {GameSave}, 1},
        {"every folder is full", {0, 1, 2, 3}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Now = 0;
        Log->Entries.clear();
        UserData& data = Start(0);
        for (size_t folder : c.Full)
            Folder(folder).FailAll = true;
        Folder(0).Failing = c.GameSaveOnly;
        data.CompleteLevel(LevelPosition(1, 0), 2, 100.0f);
        Preferences::RequestSave();
        RunUntil(5000);

        const std::vector<std::string> moved = Named(*Log, "SavesMoved");
        if (c.TakesThem) {
            FakeStore& taker = Folder(*c.TakesThem);
            const PreferenceFile saved = Loaded(taker.Files.at(GameSave));
            EXPECT_EQ(saved.GetInt("STARS_0_1", 0), 2) << "the finish";
            EXPECT_EQ(saved.GetInt("STARS_0_0", 0), 3) << "and everything else in memory";
            EXPECT_NE(taker.Files.at(Settings).find("SOUND_ON"), std::string::npos) << "both files";
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(moved[0], "SavesMoved: Could not save in /game/Lumbrix_SaveData (Could not write " +
                                    std::string(c.GameSaveOnly.empty() ? Settings : GameSave) +
                                    ": No space left on device.); the saves go to " + Names[*c.TakesThem] +
                                    " now");
            EXPECT_TRUE(Named(*Log, "SaveFailed").empty());
            EXPECT_EQ(Preferences::WritingDirectory(), Names[*c.TakesThem]);
            // Later saves go straight there.
            const size_t tried = Folder(0).Attempts.size();
            data.AddStatistic(UserData::StatSpringShot);
            Preferences::RequestSave();
            Preferences::Update();
            EXPECT_EQ(Folder(0).Attempts.size(), tried);
            EXPECT_EQ(Loaded(taker.Files.at(GameSave)).GetInt(UserData::StatSpringShot, 0), 1);

            // Once the folder chosen can be written again, the next start there holds the finish.
            for (size_t folder = 0; folder < Names.size(); ++folder) {
                Folder(folder).FailAll = false;
                Folder(folder).Failing.clear();
            }
            Log->Entries.clear();
            UserData& next = Start(0);
            Preferences::Update();
            EXPECT_EQ(next.GetLevelData(1), (LevelData{2000 + UserData::GetTimeBonus(100.0f), 2}));
            EXPECT_EQ(Loaded(Folder(0).Files.at(GameSave)).GetInt("STARS_0_1", 0), 2);
        } else {
            // Nothing took them: the policy's retries, then its one error, the changes still in memory.
            EXPECT_TRUE(moved.empty());
            EXPECT_EQ(Named(*Log, "SaveFailed").size(), 4u);
            EXPECT_EQ(Named(*Log, "SaveAbandoned").size(), 1u);
            std::vector<std::string> times;
            for (const std::string& attempt : Folder(0).Attempts)
                times.push_back(attempt.substr(attempt.find('@') + 1));
            EXPECT_THAT(times, ElementsAre("0", "250", "750", "1750", "3750"));
            EXPECT_EQ(Folder(3).Attempts.size(), 5u) << "each attempt tried every folder";
            EXPECT_TRUE(Preferences::GameSaveFile().Dirty());
            EXPECT_EQ(data.GetLevelData(1)->Stars, 2);
        }
    }
}

// No folder could be written at the start: saving stays quiet (the start said the progress cannot be
// kept), and the first folder that can be written again takes everything.
TEST_F(SaveMove, WithNoFolderAtTheStartTheFirstFolderWritableLaterTakesTheSaves) {
    for (const std::string& name : Names)
        Folders[name]->FailAll = true;
    UserData& data = Start(std::nullopt);
    EXPECT_EQ(data.GetLevelData(0), (LevelData{4500, 3})) << "played from the saves that read";
    data.CompleteLevel(LevelPosition(1, 0), 2, 100.0f);
    Preferences::RequestSave();
    Preferences::Update();
    EXPECT_FALSE(Preferences::SaveRequested());
    std::vector<std::string> warnings;
    for (const auto& entry : Log->Entries)
        if (entry.Level >= tarvel2d::LogLevel::Warning)
            warnings.push_back(entry.Event.Name);
    EXPECT_THAT(warnings, ElementsAre("NoSaveFolder"));

    Folder(1).FailAll = false;
    Now = 60000;
    Preferences::RequestSave();
    Preferences::Update();
    EXPECT_FALSE(Preferences::SaveRequested());
    EXPECT_THAT(Named(*Log, "SavesMoved"),
                ElementsAre("SavesMoved: The saves go to /docs/Lumbrix_SaveData now, the first save folder that "
                            "can be written"));
    const PreferenceFile saved = Loaded(Folder(1).Files.at(GameSave));
    EXPECT_EQ(saved.GetInt("STARS_0_0", 0), 3);
    EXPECT_EQ(saved.GetInt("STARS_0_1", 0), 2);
    EXPECT_EQ(Folder(0).Files.at(GameSave), OldSave) << "the folder that could not be written is left alone";
}

class TwoGames : public SavesTest {};

// Two games started on one save folder: each save becomes one with what the other saved meanwhile,
// so neither's records are lost, and what this one removed stays removed.
TEST_F(TwoGames, EachSaveKeepsTheRecordsTheOtherSavedMeanwhile) {
    struct Case {
        const char* Name;
        std::string Other;                           // the game save the other game wrote after this one loaded
        std::string OtherSettings;                   // the settings it wrote ("" none)
        std::map<std::string, int> Kept;             // what the file and this game hold afterwards
        std::set<std::string> Gone;                  // keys neither holds
        bool Damaged = false;                        // the other's file is kept aside as damaged
    };
    const Case cases[] = {
        {"the other finished another level",
         R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "SCORE_0_3": 1500, "STARS_0_3": 1, "UNLOCKED_LEVELS_0": 4})", "",
         {{"STARS_0_0", 3}, {"STARS_0_3", 1}, {"STARS_0_5", 2}, {"UNLOCKED_LEVELS_0", 6}}, {}},
        {"the other bettered the same level",
         R"({"SCORE_0_0": 4990, "STARS_0_0": 3, "SCORE_0_5": 1000, "STARS_0_5": 3, "STAT_SPRING_SHOT": 9})", "",
         {{"SCORE_0_0", 4990}, {"STARS_0_5", 3}, {"SCORE_0_5", 2000 + UserData::GetTimeBonus(100.0f)},
          {"STAT_SPRING_SHOT", 9}},
         {}},
        {"this game removed a record the file still holds", OldSave, "", {{"STARS_0_5", 2}},
         {"SCORE_0_0", "STARS_0_0"}},
        {"the other's intro is watched, this game's switches stay its own", OldSave,
         R"({"PREFS_INTRO_WATCHED": true, "SOUND_ON": false, "PREFS_WINDOW_WIDTH": 900})",
         {{"STARS_0_5", 2}, {"PREFS_INTRO_WATCHED", 1}, {"SOUND_ON", 1}, {"PREFS_WINDOW_WIDTH", 900}}, {}},
        {"the file was spoilt meanwhile", "{\"SCORE_0_3\": 15", "", {{"STARS_0_0", 3}, {"STARS_0_5", 2}},
         {"SCORE_0_3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Store->Files[GameSave] = OldSave;
        Store->Files[Settings] = R"({"SOUND_ON": true, "MUSIC_ON": true})";
        UserData& data = UserData::Instance();
        if (c.Gone.contains("SCORE_0_0"))
            data.SetLevelData(std::nullopt, 0);
        // The other game saves after this one has loaded.
        Store->Files[GameSave] = c.Other;
        if (!c.OtherSettings.empty())
            Store->Files[Settings] = c.OtherSettings;
        data.CompleteLevel(LevelPosition(5, 0), 2, 100.0f);
        data.SetMusicDisabled(true);
        Preferences::RequestSave();
        Preferences::Update();
        ASSERT_FALSE(Preferences::SaveRequested());

        PreferenceFile file = Loaded(Store->Files.at(GameSave));
        PreferenceFile settings(Settings);
        settings.LoadJson(Store->Files.at(Settings));
        for (const auto& [key, value] : c.Kept) {
            const bool flag = key == "PREFS_INTRO_WATCHED" || key == "SOUND_ON";
            const PreferenceFile& in = key.starts_with("PREFS_") || key == "SOUND_ON" ? settings : file;
            const PreferenceFile& memory =
                &in == &settings ? Preferences::SettingsFile() : Preferences::GameSaveFile();
            if (flag) {
                EXPECT_EQ(in.GetBool(key, value == 0), value != 0) << key;
                EXPECT_EQ(memory.GetBool(key, value == 0), value != 0) << key << " in memory";
            } else {
                EXPECT_EQ(in.GetInt(key, -1), value) << key;
                EXPECT_EQ(memory.GetInt(key, -1), value) << key << " in memory";
            }
        }
        for (const std::string& key : c.Gone)
            EXPECT_FALSE(file.Contains(key) || Preferences::GameSaveFile().Contains(key)) << key;
        EXPECT_FALSE(settings.GetBool("MUSIC_ON", true)) << "this game's change";
        EXPECT_EQ(Store->Files.count(std::string(GameSave) + ".corrupt"), c.Damaged ? 1u : 0u);
    }
}

} // namespace
} // namespace lumbrix::test::saves::moves
