// Every key of both files is read within its type and bounds: what lies outside gets one warning
// naming the file and the key, and is never written back.
#include "tests/progress/saves/SavesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::test::saves::keys {
namespace {

class SaveKeysRead : public SavesTest {};

// Each case loads one file holding a single member, then checks the warnings, the values the game
// sees and what the next save writes; SetUp is rerun per case so each case starts from fresh
// statics.
TEST_F(SaveKeysRead, AValueOutsideItsKeysBoundsIsWarnedOfOnceAndNotWrittenBack) {
    // 1024 * 1024 characters, so the end of the loop can tell whether such a value was written
    // back: any file under 1024 characters cannot hold it.
    const std::string megabyte(1024 * 1024, 'x');
    struct Case {
        const char* Name;
        const char* File;
        std::string Member;  // as written in the file
        std::string Warning; // how the one warning starts; empty: none, and the member is kept
    };
    const Case cases[] = {
        {"a megabyte of text for a switch", "lumbrix_preferences.json", R"("SOUND_ON": ")" + megabyte + "\"",
         R"(lumbrix_preferences.json: SOUND_ON is "xxxxxxxx)"},
        {"a megabyte of text under a key nothing reads", "lumbrix_preferences.json",
         R"("LEFT_BY_SOMEONE": ")" + megabyte + "\"", R"(lumbrix_preferences.json: LEFT_BY_SOMEONE is "xxxx)"},
        {"a megabyte-long key", "lumbrix_gamesave.json", "\"" + megabyte + "\": 1",
         R"(lumbrix_gamesave.json: "xxxxxxxx)"},
        {"a number for a switch", "lumbrix_preferences.json", R"("MUSIC_ON": 1)",
         "lumbrix_preferences.json: MUSIC_ON is 1, not true or false; set aside"},
        {"null for the intro", "lumbrix_preferences.json", R"("PREFS_INTRO_WATCHED": null)",
         "lumbrix_preferences.json: PREFS_INTRO_WATCHED is null, not true or false; set aside"},
        {"a window wider than any screen", "lumbrix_preferences.json", R"("PREFS_WINDOW_WIDTH": 99999)",
         "lumbrix_preferences.json: PREFS_WINDOW_WIDTH is 99999, outside 0..32767; set aside"},
        {"a fraction for the chapters", "lumbrix_gamesave.json", R"("UNLOCKED_CHAPTERS": 1.0)",
         "lumbrix_gamesave.json: UNLOCKED_CHAPTERS is 1.0, outside 0..7; set aside"},
        {"more chapters than there are", "lumbrix_gamesave.json", R"("UNLOCKED_CHAPTERS": 8)",
         "lumbrix_gamesave.json: UNLOCKED_CHAPTERS is 8, outside 0..7; set aside"},
        {"a short text under a key nothing reads", "lumbrix_preferences.json", R"("NOTE": "mine")", ""},
        {"a number under a key nothing reads", "lumbrix_gamesave.json", R"("SAVE_NOTE": 5)", ""},
        {"all chapters open", "lumbrix_gamesave.json", R"("UNLOCKED_CHAPTERS": 7)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // Only this file is set; the other file is missing, which loading treats as empty rather
        // than as a failure.
        Store->Files[c.File] = "{" + c.Member + "}";
        // The warnings are gathered right after this call, so the test relies on the first
        // Instance after SetUp loading both files.
        UserData& data = UserData::Instance();
        std::vector<std::string> warnings;
        // Entries of any category count here, at every level from Warning up.
        for (const auto& entry : Log->Entries)
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                warnings.push_back(entry.Event.Name + ": " + entry.Message);
        if (c.Warning.empty()) {
            // The text after << is built only when the expectation fails, so front() is reached
            // only on a non-empty list.
            EXPECT_TRUE(warnings.empty()) << warnings.front().substr(0, 200);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            // rfind at position 0 is a prefix test: the warning must begin with the event name and
            // the expected text, whose megabyte values are cut to a few x's.
            EXPECT_EQ(warnings[0].rfind("ValueSetAside: " + c.Warning, 0), 0u) << warnings[0].substr(0, 200);
            EXPECT_NE(warnings[0].find("; set aside"), std::string::npos) << warnings[0].substr(0, 200);
            // A megabyte value or key must be cut short in the message, not copied in whole.
            EXPECT_LT(warnings[0].size(), 200u) << warnings[0].substr(0, 200);
        }
        EXPECT_FALSE(data.SoundDisabled());
        // Only a kept 7 changes the chapters; every set-aside value leaves them at 1, so 8 and 1.0
        // both give 1.
        EXPECT_EQ(data.UnlockedChapters(), c.Warning.empty() && c.Member.find("7") != std::string::npos ? 7 : 1);

        // Saved after a change to each file: bad values are not written back, good ones are.
        data.SetMusicDisabled(true);
        data.AddStatistic(UserData::StatSpringShot);
        Preferences::RequestSave();
        Preferences::Update();
        const std::string written = Store->Files.at(c.File);
        EXPECT_LT(written.size(), 1024u);
        // The member appears verbatim in the written file exactly when no warning was expected:
        // kept members survive the save, even under keys nothing reads, and set-aside ones are
        // dropped.
        EXPECT_EQ(written.find(c.Member) != std::string::npos, c.Warning.empty()) << written.substr(0, 200);
    }
}

} // namespace
} // namespace lumbrix::test::saves::keys
