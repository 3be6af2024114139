/*
 * Checks UserData's level records, scores, open slots, statistics and sound and music switches
 * against saves held in memory, and how it reads values the game never writes. Every test runs on
 * the SavesTest fixture, whose Store holds each file's JSON text by name and whose Log collects
 * what is logged. A test fills Store before the first UserData::Instance() call, because the save
 * is read then and any warnings are logged then. Tests that try several saves in one go repeat one
 * reset sequence before each: clear the log, Preferences::Reset, UserData::ResetInstance, a new
 * FakeStore through SetStore, then Instance. Records live under SCORE_ and STARS_ keys named by
 * chapter and slot, open slots under UNLOCKED_LEVELS_ and open chapters under UNLOCKED_CHAPTERS.
 */
#include "progress/LevelTable.h"
#include "tests/progress/saves/SavesFixture.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace lumbrix::test::saves {
namespace {


class Progress : public SavesTest {
protected:
    // The game-save file as Preferences holds it after the current reset, so values set through it
    // are what UserData reads next.
    PreferenceFile& Save() { return Preferences::GameSaveFile(); }
};

TEST_F(Progress, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(UserData&, PreferenceFile&)> run;
    };
    const Case cases[] = {
        {"a fresh game save",
         [](UserData& data, PreferenceFile&) {
             // A fresh save opens one chapter and five bonus levels, no slot past 0 in any of the
             // seven chapters, and no record in any of the 140 places.
             EXPECT_EQ(data.UnlockedChapters(), 1);
             EXPECT_EQ(data.AvailableBonusLevels(), 5);
             for (int chapter = 0; chapter < 7; ++chapter) {
                 EXPECT_EQ(data.GetUnlockedLevels(chapter), 0);
             }
             for (int place = 0; place < 140; ++place) {
                 EXPECT_FALSE(data.GetLevelData(place)) << place;
             }
             EXPECT_FALSE(data.RoseSaved());
             EXPECT_FALSE(data.LastLevelOpen());
         }},
        {"completing a level keeps the better score and the better stars",
         [](UserData& data, PreferenceFile& save) {
             const LevelPosition first(0, 0);
             // 3000 for three stars plus the 1500 bonus for 45 seconds; the first finish also
             // opens slot 1, stored as 1 in UNLOCKED_LEVELS_0.
             EXPECT_EQ(data.CompleteLevel(first, 3, 45.0f), 4500);
             EXPECT_EQ(save.GetInt("SCORE_0_0", 0), 4500);
             EXPECT_EQ(save.GetInt("STARS_0_0", 0), 3);
             EXPECT_EQ(save.GetInt("UNLOCKED_LEVELS_0", 0), 1);
             // Two stars in 10 seconds: 2000 + 1888 = 3888, returned as this play's score though
             // the record stays at 4500 and three stars.
             EXPECT_EQ(data.CompleteLevel(first, 2, 10.0f), 3888) << "this play's score";
             EXPECT_EQ(data.GetLevelData(0), (LevelData{4500, 3})) << "neither better: unchanged";
             // Three stars in 5 seconds: 3000 + 1944 = 4944 beats 4500, so the record takes it.
             EXPECT_EQ(data.CompleteLevel(first, 3, 5.0f), 4944);
             EXPECT_EQ(data.GetLevelData(0), (LevelData{4944, 3}));
             // Best score and best stars may come from different plays.
             const LevelPosition second(1, 0);
             data.CompleteLevel(second, 1, 0.0f);
             // The first play scored 1000 + 2000 = 3000 with one star, the second 2000 + 11 = 2011
             // with two, so the record keeps 3000 from one and 2 stars from the other.
             EXPECT_EQ(data.CompleteLevel(second, 2, 179.0f), 2011);
             EXPECT_EQ(data.GetLevelData(1), (LevelData{3000, 2}));
             // The level completed last, whether or not that play set a record.
             EXPECT_EQ(data.LastCompleted(), second);
         }},
        {"the time bonus",
         [](UserData&, PreferenceFile&) {
             // The values fit 2000 falling by 2000/180 a second, cut to a whole number: 179.5
             // seconds leave 5, and from 180 seconds on there is none. A huge negative time stops
             // at 2147483520, the largest float below 2^31, rather than overflowing an int, and
             // NaN gives 0.
             const std::pair<float, int> bonuses[] = {{0.0f, 2000},        {45.0f, 1500}, {90.0f, 1000},
                                                      {179.5f, 5},         {180.0f, 0},   {200.0f, 0},
                                                      {-1e30f, 2147483520}};
             for (auto [seconds, bonus] : bonuses) {
                 EXPECT_EQ(UserData::GetTimeBonus(seconds), bonus) << seconds;
             }
             EXPECT_EQ(UserData::GetTimeBonus(std::numeric_limits<float>::quiet_NaN()), 0);
         }},
        {"skipping opens the next slot unless progress is further",
         [](UserData& data, PreferenceFile& save) {
             save.Set("UNLOCKED_LEVELS_1", 9);
             // Skipping slot 4 of chapter 1 would open slot 5, which is behind the stored 9, so
             // the count stays.
             data.SkipLevel(LevelPosition(4, 1));
             EXPECT_EQ(data.GetUnlockedLevels(1), 9);
             save.Set("UNLOCKED_LEVELS_1", 2);
             // With only 2 open, the skip raises the count to 5, the slot after the skipped one.
             data.SkipLevel(LevelPosition(4, 1));
             EXPECT_EQ(data.GetUnlockedLevels(1), 5);
         }},
        {"unlocking chapters only grows",
         [](UserData& data, PreferenceFile& save) {
             // Unlocking chapter index 2 means three chapters open; a lower index never lowers the
             // count, and a count set below 1 is stored as 1.
             data.UnlockChapter(2);
             EXPECT_EQ(save.GetInt("UNLOCKED_CHAPTERS", 0), 3);
             data.UnlockChapter(0);
             EXPECT_EQ(save.GetInt("UNLOCKED_CHAPTERS", 0), 3);
             data.SetUnlockedChapters(-3);
             EXPECT_EQ(save.GetInt("UNLOCKED_CHAPTERS", 0), 1);
         }},
        {"bonus levels by unlocked chapters",
         [](UserData& data, PreferenceFile& save) {
             // Up to 2 open chapters, or any stored count below 1, give 5 bonus levels; 3 give 10;
             // 5 or more give 20.
             const std::pair<int, int> counts[] = {{-4, 5}, {0, 5},  {1, 5},  {2, 5},
                                                   {3, 10}, {5, 20}, {6, 20}, {9, 20}};
             for (auto [chapters, levels] : counts) {
                 save.Set("UNLOCKED_CHAPTERS", chapters);
                 EXPECT_EQ(data.AvailableBonusLevels(), levels) << chapters;
             }
             save.Set("UNLOCKED_CHAPTERS", -4);
             // A stored count below 1 reads as one open chapter.
             EXPECT_EQ(data.UnlockedChapters(), 1);
         }},
        {"sums leave out the unused places of the chapter of ten",
         [](UserData& data, PreferenceFile& save) {
             // Chapter 5 has ten slots, so SCORE_5_10 lies on an unused place and is left out:
             // stars 2 + 1 = 3, score 100 + 50 = 150.
             save.Set("SCORE_5_9", 100);
             save.Set("STARS_5_9", 2);
             save.Set("SCORE_5_10", 100);
             save.Set("STARS_5_10", 3);
             save.Set("SCORE_6_0", 50);
             save.Set("STARS_6_0", 1);
             EXPECT_EQ(data.GetStarsEnd(0, 140), 3);
             EXPECT_EQ(data.GetScoreEnd(0, 140), 150);
             EXPECT_EQ(data.GetChapterStars(5), 2);
             // An end past 140 is cut to 140, so the sum is unchanged.
             EXPECT_EQ(data.GetStarsEnd(0, 999), 3) << "the end stops at 140";
         }},
        {"records need a score; odd kinds read as defaults",
         [](UserData& data, PreferenceFile& save) {
             // A record needs a SCORE_ key; a score of the wrong kind reads as 0 but still makes a
             // record, and clearing a record removes both of its keys.
             save.Set("STARS_0_3", 3);
             EXPECT_FALSE(data.GetLevelData(3)) << "stars alone are no record";
             save.Set("SCORE_0_3", "lots");
             EXPECT_EQ(data.GetLevelData(3), (LevelData{0, 3}));
             data.SetLevelData(std::nullopt, 3);
             EXPECT_FALSE(save.Contains("SCORE_0_3"));
             EXPECT_FALSE(save.Contains("STARS_0_3"));
             // 47 = 2 × 20 + 7: places count twenty to a chapter, so place 47 is chapter 2, slot
             // 7.
             EXPECT_EQ(UserData::LevelKey(47), "2_7");
         }},
        {"completed and perfect chapters; the last level and the rose",
         [](UserData& data, PreferenceFile&) {
             // Places 100 to 109 are chapter 5: stars in every slot make it completed, and only
             // threes in every slot make it perfect.
             for (int slot = 0; slot < 10; ++slot) {
                 data.SetLevelData(LevelData{1, slot == 9 ? 2 : 3}, 100 + slot);
             }
             EXPECT_TRUE(data.GetCompleted(5));
             EXPECT_FALSE(data.GetPerfect(5));
             data.SetLevelData(LevelData{1, 3}, 109);
             EXPECT_TRUE(data.GetPerfect(5));
             EXPECT_FALSE(data.GetCompleted(4));
             // A record in place 99, slot 19 of chapter 4, is enough for LastLevelOpen.
             data.SetLevelData(LevelData{1, 0}, 99);
             EXPECT_TRUE(data.LastLevelOpen());
             for (int place = 0; place < 79; ++place) {
                 data.SetLevelData(LevelData{1, 3}, place);
             }
             // 79 places at three stars give 237, plus 30 from chapter 5.
             EXPECT_EQ(data.GetStarsEnd(0, 140), 237 + 30);
             data.SetLevelData(LevelData{1, 0}, 100);
             data.SetLevelData(LevelData{1, 0}, 101);
             data.SetLevelData(LevelData{1, 0}, 102);
             data.SetLevelData(LevelData{1, 0}, 103);
             data.SetLevelData(LevelData{1, 0}, 104);
             data.SetLevelData(LevelData{1, 0}, 105);
             data.SetLevelData(LevelData{1, 0}, 106);
             data.SetLevelData(LevelData{1, 0}, 107);
             data.SetLevelData(LevelData{1, 1}, 108);
             data.SetLevelData(LevelData{1, 2}, 109);
             // Chapter 5 now holds 0 × 8 + 1 + 2 = 3 stars, so the total is 240 and RoseSaved is
             // true; one star fewer at place 109 gives 239 and it is false.
             EXPECT_EQ(data.GetStarsEnd(0, 140), 240);
             EXPECT_TRUE(data.RoseSaved());
             data.SetLevelData(LevelData{1, 1}, 109);
             EXPECT_FALSE(data.RoseSaved());
         }},
        {"huge stored values are set aside, so sums never wrap",
         [](UserData& data, PreferenceFile& save) {
             // INT_MAX as a score and as stars is set aside and read as absent, so neither sum
             // wraps; place 0 keeps a record because its SCORE_ key is still there, read as 0.
             save.Set("SCORE_0_0", 2147483647);
             save.Set("SCORE_0_1", 2);
             save.Set("STARS_0_1", 2147483647);
             EXPECT_EQ(data.GetScoreEnd(0, 20), 2);
             EXPECT_EQ(data.GetStarsEnd(0, 20), 0);
             EXPECT_EQ(data.GetLevelData(0), (LevelData{0, 0})) << "still a record";
         }},
        {"a play's score stays within what a record may hold",
         [](UserData& data, PreferenceFile& save) {
             // Seven stars and a huge negative time are cut to MaxStars and MaxScore, both in the
             // returned score and in the stored record.
             EXPECT_EQ(data.CompleteLevel(LevelPosition(0, 0), 7, -1e30f), UserData::MaxScore);
             EXPECT_EQ(data.GetLevelData(0), (LevelData{UserData::MaxScore, UserData::MaxStars}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences and the UserData singleton are reset before a fresh FakeStore goes in, so
        // Instance() loads an empty save for each case and no case sees another's values.
        Preferences::Reset();
        UserData::ResetInstance();
        Preferences::SetStore(std::make_unique<FakeStore>());
        c.run(UserData::Instance(), Save());
    }
}

// A save whose values lie outside what the game writes: each is read as absent, with one warning
// naming the file and the key however often it is read, and the player is never locked out.
TEST_F(Progress, ValuesOutsideWhatTheGameWritesAreSetAsideWithOneWarningEach) {
    // Good values sit beside bad ones: stars of -7 and beyond 32 bits, a score of 5001 (one above
    // three stars plus the full 2000 bonus), a text, -1, open-slot counts below 0 and past chapter
    // 5's ten slots, and a negative statistic; the chapter 9 keys and OTHER draw no warning.
    Store->Files["lumbrix_gamesave.json"] = R"({
        "SCORE_0_0": 4500, "STARS_0_0": 3,
        "SCORE_0_1": 1200, "STARS_0_1": -7,
        "SCORE_0_2": 5001, "STARS_0_2": 4294967298,
        "SCORE_0_3": "lots", "STARS_0_3": 2,
        "SCORE_5_9": -1, "STARS_5_9": 1,
        "UNLOCKED_LEVELS_0": -7, "UNLOCKED_LEVELS_1": 20, "UNLOCKED_LEVELS_5": 11,
        "STAT_SPRING_SHOT": 2147483647, "STAT_OUT_OF_SCREEN": -5,
        "SCORE_9_9": -4, "UNLOCKED_LEVELS_9": -4, "OTHER": -4})";
    UserData& data = UserData::Instance();
    // In the file's order.
    const std::vector<std::string> setAside = {"SCORE_0_2",         "SCORE_0_3",         "SCORE_5_9",
                                               "STARS_0_1",         "STARS_0_2",         "STAT_OUT_OF_SCREEN",
                                               "UNLOCKED_LEVELS_0", "UNLOCKED_LEVELS_5"};
    // Collects the messages of ValueSetAside events, each of which must be at warning level;
    // called again for each check, so it also sees lines logged since the last call.
    auto warnings = [this] {
        std::vector<std::string> lines;
        for (const auto& entry : Log->Entries)
            if (entry.Event.Name == "ValueSetAside") {
                EXPECT_EQ(entry.Level, tarvel2d::LogLevel::Warning);
                lines.push_back(entry.Message);
            }
        return lines;
    };
    ASSERT_EQ(warnings().size(), setAside.size()) << "one each, at load";
    for (std::size_t i = 0; i < setAside.size(); ++i)
        EXPECT_NE(warnings()[i].find("lumbrix_gamesave.json: " + setAside[i] + " is "), std::string::npos)
            << warnings()[i];
    // Stars outside 0..3 quote the stored number as written, even one too large for 32 bits.
    EXPECT_EQ(warnings()[3], "lumbrix_gamesave.json: STARS_0_1 is -7, outside 0..3; set aside");
    EXPECT_EQ(warnings()[4], "lumbrix_gamesave.json: STARS_0_2 is 4294967298, outside 0..3; set aside");

    // Setting one half of a record aside leaves the other: place 1 keeps 1200, place 3 keeps 2
    // stars, place 109 (chapter 5, slot 9) keeps 1 star.
    EXPECT_EQ(data.GetLevelData(1), (LevelData{1200, 0}));
    EXPECT_EQ(data.GetLevelData(2), (LevelData{0, 0}));
    EXPECT_EQ(data.GetLevelData(3), (LevelData{0, 2}));
    EXPECT_EQ(data.GetLevelData(109), (LevelData{0, 1}));
    // Stars 3 + 2 + 1 = 6 and score 4500 + 1200 = 5700; the bad values add nothing.
    EXPECT_EQ(data.GetStarsEnd(0, UserData::PlaceCount), 6) << "the first planet needs none: it stays open";
    EXPECT_EQ(data.GetScoreEnd(0, UserData::PlaceCount), 5700);
    // GetUnlockedLevels gives the highest open slot; with the stored -7 set aside, the records in
    // slots 0 to 3 give 3.
    EXPECT_EQ(data.GetUnlockedLevels(0), 3) << "slots 0 to 3 hold records: they stay open";
    EXPECT_EQ(data.GetUnlockedLevels(1), 20);
    // 11 lies past the chapter's last slot, 9, so it is set aside, and the record in slot 9 opens
    // the chapter to that slot.
    EXPECT_EQ(data.GetUnlockedLevels(5), 9) << "its last slot holds a record: the chapter is open";

    // Counting on from the largest int stays there; a count set aside starts again.
    data.AddStatistic(UserData::StatSpringShot);
    data.AddStatistic(UserData::StatOutOfScreen);
    // Adding to INT_MAX stays at INT_MAX rather than wrapping; the set-aside -5 counts as absent,
    // so one add gives 1.
    EXPECT_EQ(Preferences::GameSaveFile().GetInt(UserData::StatSpringShot, 0), 2147483647);
    EXPECT_EQ(Preferences::GameSaveFile().GetInt(UserData::StatOutOfScreen, 0), 1);

    // Read again and again (the menu reads every record each time it opens): no more lines.
    for (int i = 0; i < 3; ++i)
        data.GetStarsEnd(0, UserData::PlaceCount);
    // Each warning comes once, at load, and not on later reads.
    EXPECT_EQ(warnings().size(), setAside.size());
    // A better play writes a good value over a bad one.
    data.CompleteLevel(LevelPosition(1, 0), 2, 100.0f);
    // Two stars in 100 seconds score 2000 + 888 = 2888, above the 1200 on record, so both halves
    // are replaced, the set-aside stars included.
    EXPECT_EQ(data.GetLevelData(1), (LevelData{2000 + UserData::GetTimeBonus(100.0f), 2}));
}

// A value no whole number can stand for (null, an array, a fraction, a megabyte of text) is set
// aside like any other bad value: one warning naming the file and the key, never longer than a line.
// Under a key the game does not read, only what would be written back is (a megabyte of text).
TEST_F(Progress, ValuesThatAreNoNumbersAreSetAsideWithOneBoundedWarning) {
    const std::string megabyte(1024 * 1024, 'x');
    struct Case {
        const char* Name;
        std::string Stars; // the value of STARS_0_1, as written in the file
        std::string Shown; // what the warning says it is
        bool OtherWarned;  // the same value under a key the game does not read
    };
    const Case cases[] = {
        {"a fraction", "2.5", "is 2.5,", false},
        {"an exponent", "3e0", "is 3e0,", false},
        {"an array", "[3]", "is an array,", false},
        {"an object", R"({"stars": 3})", "is an object,", false},
        {"null", "null", "is null,", false},
        {"a megabyte of text", "\"" + megabyte + "\"", "is \"xxxxxxxx", true},
        {"a megabyte of digits after a point", "1." + std::string(1024 * 1024, '5'), "is 1.555", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log->Entries.clear();
        Preferences::Reset();
        UserData::ResetInstance();
        auto store = std::make_unique<FakeStore>();
        store->Files["lumbrix_gamesave.json"] =
            R"({"SCORE_0_1": 1200, "STARS_0_1": )" + c.Stars + R"(, "OTHER": )" + c.Stars + "}";
        Preferences::SetStore(std::move(store));
        UserData& data = UserData::Instance();
        // A value that is no whole number leaves the stars at 0 while the 1200 score stays.
        EXPECT_EQ(data.GetLevelData(1), (LevelData{1200, 0}));
        std::vector<std::string> warnings;
        for (const auto& entry : Log->Entries)
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                warnings.push_back(entry.Message + entry.Exception.value_or(""));
        ASSERT_EQ(warnings.size(), c.OtherWarned ? 2u : 1u);
        // In key order: "OTHER" before "STARS_0_1".
        const std::string& stars = warnings.back();
        // The warning starts with file, key and what the value is, and stays under 200 characters
        // on one line however long the value.
        EXPECT_EQ(stars.rfind("lumbrix_gamesave.json: STARS_0_1 " + c.Shown, 0), 0u) << stars.substr(0, 200);
        if (c.OtherWarned) {
            EXPECT_EQ(warnings[0].rfind("lumbrix_gamesave.json: OTHER " + c.Shown, 0), 0u) << warnings[0].substr(0, 200);
        }
        for (const std::string& warning : warnings) {
            EXPECT_NE(warning.find("set aside"), std::string::npos) << warning.substr(0, 200);
            EXPECT_LT(warning.size(), 200u) << warning.substr(0, 200);
            EXPECT_EQ(warning.find('\n'), std::string::npos);
        }
        data.GetStarsEnd(0, UserData::PlaceCount);
        // After another full read, the count of entries at warning level or above is still what it
        // was after load.
        EXPECT_EQ(Log->Entries.size() - std::count_if(Log->Entries.begin(), Log->Entries.end(), [](const auto& e) {
                      return e.Level < tarvel2d::LogLevel::Warning;
                  }),
                  warnings.size())
            << "read again: no more lines";
    }
}

// A save that is no JSON because of a megabyte-long token: the line that says so quotes only its start.
TEST_F(Progress, ADamagedSaveIsNamedInABoundedLine) {
    // An unterminated string of a megabyte, and a number of a megabyte of digits followed by a
    // letter: neither is valid JSON.
    for (const std::string& text : {R"({"STARS_0_1": ")" + std::string(1024 * 1024, 'y'),
                                    R"({"STARS_0_1": 1)" + std::string(1024 * 1024, '2') + "x}"}) {
        Log->Entries.clear();
        Preferences::Reset();
        UserData::ResetInstance();
        auto store = std::make_unique<FakeStore>();
        store->Files["lumbrix_gamesave.json"] = text;
        Preferences::SetStore(std::move(store));
        // Loading happens inside Instance(), which is where the failure is logged.
        UserData::Instance();
        int failed = 0;
        for (const auto& entry : Log->Entries) {
            if (entry.Event.Name != "LoadFailed")
                continue;
            ++failed;
            // Message and exception together stay under 600 characters and still name the file.
            const std::string line = entry.Message + " " + entry.Exception.value_or("");
            EXPECT_NE(line.find("lumbrix_gamesave.json"), std::string::npos) << line.substr(0, 300);
            EXPECT_LT(line.size(), 600u) << line.substr(0, 300);
        }
        // Exactly one LoadFailed line for each damaged save.
        EXPECT_EQ(failed, 1);
    }
}

// A record is a finish: however the stored count of open slots was spoilt, the slots that hold
// records stay open.
TEST_F(Progress, ALevelThatHoldsARecordIsAlwaysOpen) {
    struct Case {
        const char* Name;
        std::string Unlocked; // UNLOCKED_LEVELS_0 as written; empty: absent
        int Open;
        bool Warned;
    };
    // Slots 1 to 4 of chapter 0 hold records in every case, so slot 4 at least stays open; a value
    // that is no valid slot count warns once, a valid count below the records is raised without a
    // warning, and a count past them is kept.
    const Case cases[] = {
        {"999, beyond the chapter", "999", 4, true},
        {"-1", "-1", 4, true},
        {"a text", R"("five")", 4, true},
        {"null", "null", 4, true},
        {"edited down to 1", "1", 4, false},
        {"absent", "", 4, false},
        {"further than the records", "9", 9, false},
        {"the whole chapter", "20", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log->Entries.clear();
        Preferences::Reset();
        UserData::ResetInstance();
        auto store = std::make_unique<FakeStore>();
        std::string save = "{";
        // Records in slots 1 to 4 with three stars each, 12 in all.
        for (int slot = 1; slot <= 4; ++slot)
            save += R"("SCORE_0_)" + std::to_string(slot) + R"(": 3500, "STARS_0_)" + std::to_string(slot) +
                    R"(": 3, )";
        // Each record ends with a comma, so a last member must close the object; with no
        // UNLOCKED_LEVELS_0, UNLOCKED_CHAPTERS takes that place.
        save += c.Unlocked.empty() ? R"("UNLOCKED_CHAPTERS": 1})" : R"("UNLOCKED_LEVELS_0": )" + c.Unlocked + "}";
        store->Files["lumbrix_gamesave.json"] = save;
        Preferences::SetStore(std::move(store));
        UserData& data = UserData::Instance();
        EXPECT_EQ(data.GetUnlockedLevels(0), c.Open);
        EXPECT_EQ(data.GetUnlockedLevels(1), 0) << "another chapter keeps its own";
        EXPECT_EQ(data.GetStarsEnd(0, 20), 12);
        // Entries minus those that are not ValueSetAside leaves the number of ValueSetAside lines.
        EXPECT_EQ(Log->Entries.size() - std::count_if(Log->Entries.begin(), Log->Entries.end(), [](const auto& e) {
                      return e.Event.Name != "ValueSetAside";
                  }),
                  c.Warned ? 1u : 0u);
        // Finishing slot 5 opens slot 6, and the count the game writes is good again.
        data.CompleteLevel(LevelPosition(5, 0), 1, 100.0f);
        // Completing slot 5 opens slot 6, unless the count was already further, as with 9 and 20.
        EXPECT_EQ(data.GetUnlockedLevels(0), std::max(6, c.Open));
    }
    // The last slot's record keeps the chapter whole.
    UserData::ResetInstance();
    Preferences::Reset();
    auto store = std::make_unique<FakeStore>();
    store->Files["lumbrix_gamesave.json"] = R"({"SCORE_5_9": 3000, "STARS_5_9": 3, "UNLOCKED_LEVELS_5": 99})";
    Preferences::SetStore(std::move(store));
    // UNLOCKED_LEVELS_5 of 99 lies past the chapter, and the record in its last slot makes the
    // open count that slot's index.
    EXPECT_EQ(UserData::Instance().GetUnlockedLevels(5), LevelTable::ChapterSize(5) - 1);
}

TEST_F(Progress, TheSwitchesRequestASaveOnlyWhenTheyChange) {
    // Both switches are present, so loading adds nothing and requests no save.
    Store->Files["lumbrix_preferences.json"] = R"({"SOUND_ON": true, "MUSIC_ON": false})";
    UserData& data = UserData::Instance();
    PreferenceFile& settings = Preferences::SettingsFile();
    EXPECT_FALSE(settings.Dirty()) << "both switches are there: nothing added";
    EXPECT_FALSE(Preferences::SaveRequested());
    // MUSIC_ON false reads as music disabled.
    EXPECT_TRUE(data.MusicDisabled());
    // Setting each switch to the value it already has leaves the file clean.
    data.SetSoundDisabled(false);
    data.SetMusicDisabled(true);
    EXPECT_FALSE(settings.Dirty());
    EXPECT_FALSE(Preferences::SaveRequested());
    // A real change marks the settings file dirty and requests a save at once.
    data.SetSoundDisabled(true);
    EXPECT_TRUE(settings.Dirty());
    EXPECT_TRUE(Preferences::SaveRequested());
    EXPECT_FALSE(settings.GetBool("SOUND_ON", true));
    // Game-save writes wait for the next checkpoint.
    Preferences::Update();
    data.CompleteLevel(LevelPosition(0, 0), 1, 1.0f);
    EXPECT_TRUE(Preferences::GameSaveFile().Dirty());
    EXPECT_FALSE(Preferences::SaveRequested());
}

TEST_F(Progress, AFreshSettingsFileGetsBothSwitchesOnAndASaveRequest) {
    // Without a settings file, loading adds both switches as on, which counts as a change, so a
    // save is requested.
    UserData& data = UserData::Instance();
    EXPECT_FALSE(data.SoundDisabled());
    EXPECT_FALSE(data.MusicDisabled());
    EXPECT_TRUE(Preferences::SaveRequested());
    Preferences::Update();
    // Update writes the settings with keys sorted and indented by two spaces.
    EXPECT_EQ(Store->Files.at("lumbrix_preferences.json"),
              "{\n  \"MUSIC_ON\": true,\n  \"SOUND_ON\": true\n}");
    EXPECT_EQ(Store->Files.count("lumbrix_gamesave.json"), 0u) << "a clean game save is not written";
}

} // namespace
} // namespace lumbrix::test::saves
