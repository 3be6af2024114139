/*
 * Drives the save policy of Preferences through the fixture's fake store and clock. A save happens
 * only on an Update after RequestSave, and only files still dirty are written, settings before the
 * game save. A failed write is retried after waits that double from 250 ms. After the fifth
 * failure the request is dropped with one error, while the files stay dirty. Loading is checked
 * too: missing files start empty without complaint, damaged or unreadable ones start empty with a
 * LoadFailed entry, and a damaged file is moved aside as .corrupt just before its first write.
 */
#include "tests/progress/saves/SavesFixture.h"

#include <gmock/gmock.h>

namespace lumbrix::test::saves {
namespace {

using ::testing::ElementsAre;

class SavePolicy : public SavesTest {
protected:
    // Both files dirty and a save requested.
    void ChangeBoth() {
        // Each Set marks its file dirty; the two files are written in separate steps, settings
        // first.
        Preferences::SettingsFile().Set("SOUND_ON", false);
        Preferences::GameSaveFile().Set("UNLOCKED_CHAPTERS", 2);
        Preferences::RequestSave();
    }
    // Updates every 50 ms up to the given time.
    void RunUntil(int64_t end) {
        // Now advances after each Update, so the last Update runs at the last multiple of 50 not
        // past end; every retry time here is a multiple of 50, so none is overshot.
        for (; Now <= end; Now += 50) {
            Preferences::Update();
        }
    }
};

TEST_F(SavePolicy, FailedWritesAreRetriedAfterGrowingWaitsAndAbandonedAfterTheFifth) {
    Store->FailAll = true;
    ChangeBoth();
    RunUntil(5000);
    // Gaps of 250, 500, 1000 and 2000 ms; only the settings file shows, because its failure ends
    // each attempt before the game save is tried.
    EXPECT_THAT(Store->Attempts, ElementsAre("lumbrix_preferences.json@0", "lumbrix_preferences.json@250",
                                             "lumbrix_preferences.json@750", "lumbrix_preferences.json@1750",
                                             "lumbrix_preferences.json@3750"));
    EXPECT_THAT(Log->Lines(),
                ElementsAre("SaveFailed: Save failed on attempt 1; will retry",
                            "SaveFailed: Save failed on attempt 2; will retry",
                            "SaveFailed: Save failed on attempt 3; will retry",
                            "SaveFailed: Save failed on attempt 4; will retry",
                            "SaveAbandoned: Save abandoned after 5 attempts; changes remain dirty"));
    // Exactly five entries: on the failing path nothing else is logged, not even a Saved entry.
    ASSERT_EQ(Log->Entries.size(), 5u);
    // Event ids and levels are pinned: each retry logs a warning, and the abandonment logs an
    // error carrying the last write's exception text.
    EXPECT_EQ(Log->Entries[0].Event.Id, 1777786371);
    EXPECT_EQ(Log->Entries[0].Level, tarvel2d::LogLevel::Warning);
    EXPECT_EQ(Log->Entries[4].Event.Id, 1681908628);
    EXPECT_EQ(Log->Entries[4].Level, tarvel2d::LogLevel::Error);
    EXPECT_NE(Log->Entries[4].Exception.value_or("").find("No space left on device"), std::string::npos);
    EXPECT_FALSE(Preferences::SaveRequested());
    // Abandonment drops the request and resets the failure count, but keeps both files dirty so
    // that a later request can still save them.
    EXPECT_EQ(Preferences::FailedAttempts(), 0);
    EXPECT_TRUE(Preferences::SettingsFile().Dirty());
    EXPECT_TRUE(Preferences::GameSaveFile().Dirty());

    // A later request starts again with attempt 1, at once; this time the disk has room.
    Store->FailAll = false;
    // Well after the last retry time, a new request is written on the very next Update.
    Now = 9000;
    Preferences::RequestSave();
    Preferences::Update();
    EXPECT_FALSE(Preferences::SaveRequested());
    EXPECT_FALSE(Preferences::GameSaveFile().Dirty());
    // Written as indented JSON, two spaces before each member.
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json"), "{\n  \"UNLOCKED_CHAPTERS\": 2\n}");
}

TEST_F(SavePolicy, AFileWrittenBeforeTheFailureStaysWrittenAndTheGameSaveStaysDirty) {
    Store->Failing = {"lumbrix_gamesave.json"};
    ChangeBoth();
    Preferences::Update();
    EXPECT_EQ(Store->Files.at("lumbrix_preferences.json"), "{\n  \"SOUND_ON\": false\n}");
    EXPECT_FALSE(Preferences::SettingsFile().Dirty());
    EXPECT_TRUE(Preferences::GameSaveFile().Dirty());
    // A failed write leaves no file behind in the store.
    EXPECT_EQ(Store->Files.count("lumbrix_gamesave.json"), 0u);
    EXPECT_THAT(Log->Lines(), ElementsAre("Saved: Saved lumbrix_preferences.json",
                                          "SaveFailed: Save failed on attempt 1; will retry"));
    // The retry writes only what is still dirty.
    Store->Failing.clear();
    Now = 250;
    Preferences::Update();
    // Settings are not tried again at 250: the file written at 0 is clean, so the retry touches
    // only the game save.
    EXPECT_THAT(Store->Attempts, ElementsAre("lumbrix_preferences.json@0", "lumbrix_gamesave.json@0",
                                             "lumbrix_gamesave.json@250"));
    EXPECT_FALSE(Preferences::SaveRequested());
}

TEST_F(SavePolicy, ARequestWhileWaitingDoesNotShortenTheWait) {
    Store->FailAll = true;
    ChangeBoth();
    Preferences::Update();
    // A request made while waiting for the retry at 250 triggers no attempt, either at 100 or at
    // 249.
    Now = 100;
    Preferences::RequestSave();
    Preferences::Update();
    Now = 249;
    Preferences::Update();
    EXPECT_EQ(Store->Attempts.size(), 1u);
    EXPECT_EQ(Preferences::NextAttemptTime(), 250);
    Now = 250;
    Preferences::Update();
    EXPECT_EQ(Store->Attempts.size(), 2u);
}

TEST_F(SavePolicy, OnlyARequestWritesAndOnlyDirtyFilesAreWritten) {
    Preferences::GameSaveFile().Set("A", 1);
    Preferences::Update();
    EXPECT_TRUE(Store->Attempts.empty()) << "no request, no write";
    Preferences::RequestSave();
    Preferences::Update();
    EXPECT_THAT(Store->Attempts, ElementsAre("lumbrix_gamesave.json@0"));
    EXPECT_THAT(Log->Lines(), ElementsAre("Saved: Saved lumbrix_gamesave.json"));
    // A successful save is logged at Debug level only.
    EXPECT_EQ(Log->Entries.back().Level, tarvel2d::LogLevel::Debug);
    Preferences::RequestSave();
    Preferences::Update();
    // A request with nothing dirty writes nothing, yet it still counts as served.
    EXPECT_EQ(Store->Attempts.size(), 1u) << "nothing dirty, nothing written";
    EXPECT_FALSE(Preferences::SaveRequested());
}

TEST_F(SavePolicy, LoadingNamesTheStoreAndStartsDamagedOrUnreadableFilesEmpty) {
    Store->Files["lumbrix_preferences.json"] = R"({"MUSIC_ON": false})";
    // The trailing comma makes this file fail to parse while the other one still loads.
    Store->Files["lumbrix_gamesave.json"] = R"({"UNLOCKED_CHAPTERS": 4,)";
    Preferences::Load();
    EXPECT_FALSE(Preferences::SettingsFile().GetBool("MUSIC_ON", true));
    EXPECT_TRUE(Preferences::GameSaveFile().Values().empty());
    const auto lines = Log->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LoadFailed: Could not load lumbrix_gamesave.json; starting with empty preferences");
    EXPECT_EQ(Log->Entries[0].Event.Id, 2104985320);
    // The entry carries the name of the parse failure's exception type.
    EXPECT_NE(Log->Entries[0].Exception.value_or("").find("InvalidDataException"), std::string::npos);
    // The LoadFailed entry comes before Loaded, which names the store by its TypeName.
    EXPECT_EQ(lines[1], "Loaded: Preferences loaded from FakeStore");
    EXPECT_EQ(Log->Entries[1].Event.Id, 1279895328);

    // Missing files are no failure; an unreadable one is.
    Store->Files.clear();
    // An IOException while reading is logged just like a parse failure; the game save, now
    // missing, adds no entry.
    Store->Unreadable = {"lumbrix_preferences.json"};
    Log->Entries.clear();
    Preferences::Load();
    EXPECT_THAT(
        Log->Lines(),
        ElementsAre("LoadFailed: Could not load lumbrix_preferences.json; starting with empty preferences",
                    "Loaded: Preferences loaded from FakeStore"));

    // Running out of memory on a file is that file's failure, not the program's.
    Store->Unreadable.clear();
    Store->Exhausting = {"lumbrix_gamesave.json"};
    Log->Entries.clear();
    // The bad_alloc from the read is caught and counts against that file alone, which is then
    // marked as damaged on disk.
    EXPECT_NO_THROW(Preferences::Load());
    EXPECT_THAT(Log->Lines(),
                ElementsAre("LoadFailed: Could not load lumbrix_gamesave.json; starting with empty preferences",
                            "Loaded: Preferences loaded from FakeStore"));
    EXPECT_TRUE(Preferences::GameSaveFile().DamagedOnDisk());
}

TEST_F(SavePolicy, AFileThatFailedToLoadIsKeptAsCorruptBeforeItsFirstWrite) {
    Store->Files["lumbrix_gamesave.json"] = "{";
    // An array root loads without failure, so only the game save is moved aside.
    Store->Files["lumbrix_preferences.json"] = "[1]";
    Preferences::Load();
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json"), "{") << "loading changes nothing on disk";
    Preferences::RequestSave();
    // The game save was never Set, yet this request writes it: a file that failed to load is
    // written on the first save, after its damaged text is moved aside.
    Preferences::Update();
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json.corrupt"), "{");
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json"), "{}");
    EXPECT_EQ(Store->Files.count("lumbrix_preferences.json.corrupt"), 0u) << "an array root is no failure";
    // Once kept, later writes replace the file in place.
    Preferences::GameSaveFile().Set("A", 1);
    Preferences::RequestSave();
    Preferences::Update();
    // The .corrupt copy still holds "{"; had the file been moved aside again, it would now hold
    // "{}".
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json.corrupt"), "{");
    EXPECT_EQ(Store->Files.at("lumbrix_gamesave.json"), "{\n  \"A\": 1\n}");
}

} // namespace
} // namespace lumbrix::test::saves
