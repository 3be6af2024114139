/*
 * Reads and writes the player's settings and progress on top of the two PreferenceFile objects
 * that Preferences loads. Instance creates a single object lazily: it loads the files, wraps them
 * and fills in default settings. Record keys come from LevelKey, with each chapter taking a block
 * of 20 places, and GetLevelData, the sums and the chapter tests all read through Bounded, which
 * turns an out-of-range value into none and logs it once. Setters change the files in memory; the
 * settings setters also call RequestSave, and CompleteLevel ties together unlocking, records and
 * achievements.
 */
#include "progress/UserData.h"

#include "engine/sound/SoundManager.h"
#include "progress/Achievements.h"
#include "progress/LevelTable.h"
#include "progress/PreferenceJson.h"
#include "progress/PreferenceLog.h"
#include "progress/Preferences.h"
#include "progress/SaveKeys.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

namespace lumbrix {

namespace {

std::unique_ptr<UserData>& Slot() {
    // A function-local static holding the shared instance; ResetInstance empties it, so the next
    // Instance call loads again.
    static std::unique_ptr<UserData> instance;
    return instance;
}

} // namespace

UserData& UserData::Instance() {
    std::unique_ptr<UserData>& slot = Slot();
    if (!slot) {
        // The files are loaded before the object is built, so InitializeDefaults only fills keys
        // that the saved files lack.
        Preferences::Load();
        slot.reset(new UserData(Preferences::SettingsFile(), Preferences::GameSaveFile()));
        slot->InitializeDefaults();
    }
    return *slot;
}

void UserData::ResetInstance() {
    Slot().reset();
}

UserData::UserData(PreferenceFile& settings, PreferenceFile& gameSave)
    : settings_(settings), gameSave_(gameSave) {}

void UserData::InitializeDefaults() {
    if (!settings_.Contains(SoundOnKey)) {
        settings_.Set(SoundOnKey, true);
    }
    if (!settings_.Contains(MusicOnKey)) {
        settings_.Set(MusicOnKey, true);
    }
    // A save is requested only when the settings file is dirty, so a start where both keys were
    // already present asks for nothing here.
    if (settings_.Dirty()) {
        Preferences::RequestSave();
    }
}

std::optional<int32_t> UserData::Bounded(const std::string& key, int32_t low, int32_t high) const {
    // A missing key gives none without a log. A present value outside low..high, or one stored as
    // int64, gives none and is logged once per key for the life of this object, while the value
    // itself stays in the file; for example, stars of 7 with bounds 0..3 log "outside 0..3".
    const auto found = gameSave_.Values().find(key);
    if (found == gameSave_.Values().end())
        return std::nullopt;
    // A 64-bit value is out of bounds whatever its low half says.
    if (const auto* stored = std::get_if<int32_t>(&found->second); stored && *stored >= low && *stored <= high)
        return *stored;
    if (setAside_.insert(key).second)
        PreferenceLog::ValueSetAside(gameSave_.FileName(), key, SaveKeys::Describe(found->second),
                                     "outside " + std::to_string(low) + ".." + std::to_string(high));
    return std::nullopt;
}

bool UserData::SoundDisabled() const {
    // A missing key counts as sound on.
    return !settings_.GetBool(SoundOnKey, true);
}

void UserData::SetSoundDisabled(bool disabled) {
    // Writes and requests a save only when the value actually changes.
    if (disabled != SoundDisabled()) {
        settings_.Set(SoundOnKey, !disabled);
        Preferences::RequestSave();
    }
}

bool UserData::MusicDisabled() const {
    return !settings_.GetBool(MusicOnKey, true);
}

void UserData::SetMusicDisabled(bool disabled) {
    if (disabled != MusicDisabled()) {
        settings_.Set(MusicOnKey, !disabled);
        Preferences::RequestSave();
    }
}

void UserData::RefreshSoundManager() const {
    // Music is enabled only when the player allows it and the sound manager reports control.
    tarvel2d::SoundManager::SetMusicEnabled(!MusicDisabled() && tarvel2d::SoundManager::HasControl());
    tarvel2d::SoundManager::SetSoundEnabled(!SoundDisabled());
}

int UserData::UnlockedChapters() const {
    int stored = gameSave_.GetInt(UnlockedChaptersKey, 0);
    // A missing, zero or negative count reads as 1, so the first chapter is always open.
    return stored <= 0 ? 1 : stored;
}

void UserData::SetUnlockedChapters(int value) {
    gameSave_.Set(UnlockedChaptersKey, static_cast<int32_t>(value <= 1 ? 1 : value));
}

void UserData::UnlockChapter(int chapter) {
    // Guards the +1 against overflow and never lowers the stored count: with 4 stored,
    // UnlockChapter(2) keeps 4, and with 1 stored it writes 3.
    int next = chapter < std::numeric_limits<int>::max() ? chapter + 1 : chapter;
    SetUnlockedChapters(std::max(next, gameSave_.GetInt(UnlockedChaptersKey, 0)));
}

int UserData::AvailableBonusLevels() const {
    // One row of ColumnCount levels for each chapter unlocked beyond the first, clamped to between
    // 1 and RowCount rows; with only the first chapter open, clamp(0, 1, RowCount) still gives one
    // row.
    return std::clamp(UnlockedChapters() - 1, 1, LevelTable::RowCount) * LevelTable::ColumnCount;
}

int UserData::GetUnlockedLevels(int chapter) const {
    const int size = LevelTable::ChapterSize(chapter);
    // Uses the same 0..size bounds as SaveKeys' unlock rule; a missing or invalid count starts at
    // 0.
    int open = Bounded(UnlockedLevelsPrefix + std::to_string(chapter), 0, size).value_or(0);
    // A level the player has finished stays open whatever the stored count says (one set aside, or
    // edited down by hand).
    for (int slot = size - 1; slot > open; --slot) {
        // Scans from the last slot down to open+1 and stops at the highest finished level: a
        // stored 2 with a score at slot 5 gives 5.
        if (gameSave_.Contains(ScorePrefix + LevelKey(20 * chapter + slot))) {
            open = slot;
            break;
        }
    }
    return open;
}

void UserData::SetUnlockedLevelsChapter(int value, int chapter) {
    // Stores the value unchecked; SkipLevel is what keeps it within the chapter size.
    gameSave_.Set(UnlockedLevelsPrefix + std::to_string(chapter), static_cast<int32_t>(value));
}

void UserData::SkipLevel(const LevelPosition& position) {
    // Never beyond the chapter's size, which a later start would set aside.
    int next = std::min(position.Level + 1, LevelTable::ChapterSize(position.Chapter));
    // Only ever raises the count, so replaying an earlier level never closes later ones; for level
    // 19 of a 20-level chapter, next is min(20, 20) = 20.
    if (GetUnlockedLevels(position.Chapter) < next) {
        SetUnlockedLevelsChapter(next, position.Chapter);
    }
}

bool UserData::LastLevelOpen() const {
    return GetLevelData(LevelPosition(19, 4).GlobalPosition()).has_value();
}

bool UserData::RoseSaved() const {
    return GetStarsEnd(0, PlaceCount) >= 240;
}

std::string UserData::LevelKey(int place) {
    // Integer division truncates toward zero, so the final level's place -1 is "0_-1".
    int chapter = place / 20;
    // The remainder is the slot within the chapter: place 47 gives chapter 2 and slot 7, so "2_7".
    return std::to_string(chapter) + "_" + std::to_string(place - 20 * chapter);
}

std::optional<LevelData> UserData::GetLevelData(int place) const {
    const std::string key = LevelKey(place);
    // A level counts as finished exactly when its score key exists; an out-of-range score or star
    // value reads as 0, but the level still counts, which matches SetAside setting a bad score to
    // 0.
    if (!gameSave_.Contains(ScorePrefix + key)) {
        return std::nullopt;
    }
    return LevelData{Bounded(ScorePrefix + key, 0, MaxScore).value_or(0),
                     Bounded(StarsPrefix + key, 0, MaxStars).value_or(0)};
}

std::optional<LevelData> UserData::GetLevelDataByFile(int file) const {
    return GetLevelData(LevelTable::GetLevelPosition(file).GlobalPosition());
}

void UserData::SetLevelData(const std::optional<LevelData>& data, int place) {
    const std::string key = LevelKey(place);
    if (data) {
        gameSave_.Set(ScorePrefix + key, data->Score);
        gameSave_.Set(StarsPrefix + key, data->Stars);
    } else {
        // Clearing removes both keys, so the level no longer counts as finished.
        gameSave_.Remove(ScorePrefix + key);
        gameSave_.Remove(StarsPrefix + key);
    }
}

template <typename Field> int UserData::SumEnd(int first, int end, Field field) const {
    int64_t sum = 0;
    // end is capped at PlaceCount, and slots past a chapter's size within its block of 20 are
    // skipped. The sum is kept in int64 and clamped into int32, so many large scores cannot
    // overflow.
    const int last = std::min(end, PlaceCount);
    for (int place = first; place < last; ++place) {
        int chapter = place / 20;
        if (place - 20 * chapter >= LevelTable::ChapterSize(chapter)) {
            continue;
        }
        if (std::optional<LevelData> data = GetLevelData(place)) {
            sum += field(*data);
        }
    }
    return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

int UserData::GetStarsEnd(int first, int end) const {
    return SumEnd(first, end, [](const LevelData& data) { return data.Stars; });
}

int UserData::GetScoreEnd(int first, int end) const {
    return SumEnd(first, end, [](const LevelData& data) { return data.Score; });
}

int UserData::GetChapterStars(int chapter) const {
    return GetStarsEnd(20 * chapter, 20 * chapter + LevelTable::ChapterSize(chapter));
}

int UserData::GetChapterScore(int chapter) const {
    return GetScoreEnd(20 * chapter, 20 * chapter + LevelTable::ChapterSize(chapter));
}

bool UserData::GetCompleted(int chapter) const {
    // A chapter of size 0 counts as completed, because the loop checks nothing.
    for (int slot = 0; slot < LevelTable::ChapterSize(chapter); ++slot) {
        if (!GetLevelData(20 * chapter + slot)) {
            return false;
        }
    }
    return true;
}

bool UserData::GetPerfect(int chapter) const {
    for (int slot = 0; slot < LevelTable::ChapterSize(chapter); ++slot) {
        std::optional<LevelData> data = GetLevelData(20 * chapter + slot);
        // Any slot with no record or fewer than 3 stars fails the test; a chapter of size 0 counts
        // as perfect.
        if (!data || data->Stars < 3) {
            return false;
        }
    }
    return true;
}

int UserData::GetTimeBonus(float seconds) {
    // The bonus falls linearly from 2000 at 0 s to 0 at 180 s, so 90 s gives 1000.
    const float bonus = (180.0f - seconds) * 2000.0f / 180.0f;
    // Not a number or below zero gives 0; the top is far above any real bonus but keeps the cast defined.
    if (!(bonus > 0.0f)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31, so the cast below stays within int.
    if (bonus >= 2147483520.0f) {
        return 2147483520;
    }
    return static_cast<int>(bonus);
}

int UserData::CompleteLevel(const LevelPosition& position, int stars, float seconds) {
    // The next level is unlocked whatever the result.
    SkipLevel(position);
    const int place = position.GlobalPosition();
    const LevelData old = GetLevelData(place).value_or(LevelData{});
    // Within what a record may hold, whatever the level passes.
    stars = std::clamp(stars, 0, MaxStars);
    // For example, 2 stars in 45 s give a bonus of 1500, so a score of 3500 when MaxTimeBonus
    // allows it.
    const int score = stars * 1000 + std::min(GetTimeBonus(seconds), MaxTimeBonus);
    // Score and stars are each kept at their best separately, so a record may combine the best
    // score of one run with the best stars of another; the return value is this run's score, not
    // the record.
    if (score > old.Score || stars > old.Stars) {
        SetLevelData(LevelData{std::max(score, old.Score), std::max<int32_t>(stars, old.Stars)}, place);
    }
    lastCompleted_ = position;
    PostLevelAchievements();
    return score;
}

void UserData::AddStatistic(const char* key) {
    // A counter that is out of range or stored as 64-bit restarts from 0 after Bounded logs it,
    // and a counter at int32 max stays there.
    const int32_t count = Bounded(key, 0, std::numeric_limits<int32_t>::max()).value_or(0);
    gameSave_.Set(key, count < std::numeric_limits<int32_t>::max() ? count + 1 : count);
}

void UserData::PostLevelAchievements() const {
    const int total = GetStarsEnd(0, PlaceCount);
    // Sunrise is only checked inside the 180 test, which a total of 300 already passes.
    if (total >= 180) {
        Achievements::AwardAchievement(Achievements::BlueLantern);
        if (total >= 300) {
            Achievements::AwardAchievement(Achievements::Sunrise);
        }
    }
    // The chapter award needs a completed level first, because lastCompleted_ is set only by
    // CompleteLevel.
    if (lastCompleted_) {
        const int chapter = lastCompleted_->Chapter;
        if (GetCompleted(chapter) && GetPerfect(chapter)) {
            Achievements::AwardAchievement(Achievements::GetChapterPerfect(chapter));
        }
    }
}

} // namespace lumbrix
