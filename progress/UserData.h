#pragma once

#include "progress/LevelData.h"
#include "progress/LevelPosition.h"
#include "progress/PreferenceFile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace lumbrix {

// What the player has achieved and chosen, read and written straight through the two preference
// files: sound and music in the settings file, progress, records and statistics in the game save.
// Writes stay in memory until a save is requested, except the sound and music switches.
class UserData {
public:
    static constexpr const char* SoundOnKey = "SOUND_ON";
    static constexpr const char* MusicOnKey = "MUSIC_ON";
    static constexpr const char* IntroWatchedKey = "PREFS_INTRO_WATCHED";
    static constexpr const char* UnlockedChaptersKey = "UNLOCKED_CHAPTERS";
    static constexpr const char* UnlockedLevelsPrefix = "UNLOCKED_LEVELS_";
    static constexpr const char* ScorePrefix = "SCORE_";
    static constexpr const char* StarsPrefix = "STARS_";
    static constexpr const char* StatBlocksDestroyed = "STAT_BLOCKS_DESTROYED";
    static constexpr const char* StatAccupuncture = "STAT_ACCUPUNCTURE";
    static constexpr const char* StatOutOfScreen = "STAT_OUT_OF_SCREEN";
    static constexpr const char* StatFeedMonster = "STAT_FEED_MONSTER";
    static constexpr const char* StatSpringShot = "STAT_SPRING_SHOT";
    // Places 0..139: seven chapters of twenty slots.
    static constexpr int PlaceCount = 140;
    // What the game writes: at most three stars a level, each worth 1000, and a time bonus of at
    // most 2000. A stored value outside these bounds is set aside (read as absent) with one warning
    // (SaveKeys holds the bounds of every key).
    static constexpr int MaxStars = 3;
    static constexpr int MaxTimeBonus = 2000;
    static constexpr int MaxScore = MaxStars * 1000 + MaxTimeBonus;

    // Made on first use, which loads both preference files (setting aside, with one warning each,
    // the values that lie outside what the game writes).
    static UserData& Instance();
    // For tests: the next Instance() loads the files again.
    static void ResetInstance();

    PreferenceFile& SettingsFile() const { return settings_; }
    PreferenceFile& GameSaveFile() const { return gameSave_; }

    bool SoundDisabled() const;
    // A change stores the switch and requests a save at once.
    void SetSoundDisabled(bool disabled);
    bool MusicDisabled() const;
    void SetMusicDisabled(bool disabled);
    // Applies both switches to the sound manager.
    void RefreshSoundManager() const;

    // Stored "UNLOCKED_CHAPTERS", 1 when it is 0 or less or absent.
    int UnlockedChapters() const;
    void SetUnlockedChapters(int value);
    void UnlockChapter(int chapter);
    // 5, 10, 15 or 20 open levels of the bonus chapter.
    int AvailableBonusLevels() const;
    // The highest open slot: the stored count within 0..the chapter's size, and never below the
    // last slot that holds a record.
    int GetUnlockedLevels(int chapter) const;
    void SetUnlockedLevelsChapter(int value, int chapter);
    // Opens the next slot of the chapter unless its progress is already further.
    void SkipLevel(const LevelPosition& position);
    bool LastLevelOpen() const;
    bool RoseSaved() const;

    std::optional<LevelData> GetLevelData(int place) const;
    std::optional<LevelData> GetLevelDataByFile(int file) const;
    // A record stores score and stars; none removes both.
    void SetLevelData(const std::optional<LevelData>& data, int place);
    // Sums over places first .. min(end, 140) - 1, empty slots of the chapter of ten left out. Records
    // are read within their bounds, so the sums hold; they stop at the largest int all the same.
    int GetStarsEnd(int first, int end) const;
    int GetScoreEnd(int first, int end) const;
    int GetChapterStars(int chapter) const;
    int GetChapterScore(int chapter) const;
    bool GetCompleted(int chapter) const;
    bool GetPerfect(int chapter) const;

    // 2000 at 0 s down to 0 at 180 s, truncated.
    static int GetTimeBonus(float seconds);
    // Opens the next slot, keeps the better score and the better stars, and returns this play's score.
    int CompleteLevel(const LevelPosition& position, int stars, float seconds);
    // Counts one more of a statistic ("STAT_..."), up to the largest int.
    void AddStatistic(const char* key);
    const std::optional<LevelPosition>& LastCompleted() const { return lastCompleted_; }

    // "2_7" for place 47.
    static std::string LevelKey(int place);

private:
    UserData(PreferenceFile& settings, PreferenceFile& gameSave);
    void InitializeDefaults();
    // The stored whole number when it lies within low..high; otherwise none, and a value that is
    // there but out of bounds (or no number) is set aside with one warning naming file and key.
    std::optional<int32_t> Bounded(const std::string& key, int32_t low, int32_t high) const;
    void PostLevelAchievements() const;
    template <typename Field> int SumEnd(int first, int end, Field field) const;

    PreferenceFile& settings_;
    PreferenceFile& gameSave_;
    std::optional<LevelPosition> lastCompleted_;
    // Keys whose stored value was set aside and warned of.
    mutable std::set<std::string> setAside_;
};

} // namespace lumbrix
