/*
 * Decides what each key of the settings and game-save files may hold, and joins two copies of a
 * file into one. RuleOf matches a file name and key against fixed names, the per-chapter unlock
 * keys and the per-place record keys, and returns a Rule built by Flag or Count. Fault checks a
 * value against that rule, or against length limits when the key has none. SetAside uses Fault to
 * strip a loaded file and describes each removed entry with Describe, while Merge uses the rule's
 * KeepLarger to choose between two values of one key.
 */
#include "progress/SaveKeys.h"

#include "progress/LevelTable.h"
#include "progress/PreferenceJson.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>

namespace lumbrix {

namespace {

// Upper bound for the statistic counters, so a counter may hold any non-negative int32.
constexpr int32_t Largest = std::numeric_limits<int32_t>::max();

// The window's placement belongs to the desktop host; its sides are kept within what any display
// server takes.
constexpr const char* WindowFlags[] = {"PREFS_WINDOW_MAXIMIZED", "PREFS_WINDOW_FULLSCREEN"};
constexpr const char* WindowSides[] = {"PREFS_WINDOW_WIDTH", "PREFS_WINDOW_HEIGHT"};
constexpr int32_t LargestWindowSide = 32767;

// Counters the game only adds to; RuleOf gives them 0..Largest, and the larger copy is kept on
// merge.
constexpr const char* Statistics[] = {UserData::StatBlocksDestroyed, UserData::StatAccupuncture,
                                      UserData::StatOutOfScreen, UserData::StatFeedMonster,
                                      UserData::StatSpringShot};

// A linear scan that compares the key with each name by content; the array size comes from the
// template parameter, so only real arrays can be passed.
template <std::size_t N> bool OneOf(const char* const (&names)[N], const std::string& key) {
    for (const char* name : names)
        if (key == name)
            return true;
    return false;
}

// The chapter a key of the game save ends in ("UNLOCKED_LEVELS_3"), when it is one of the table's.
std::optional<int> ChapterOf(const std::string& key, std::string_view prefix) {
    // Accepts only the prefix followed by exactly one digit below ChapterCount. For example,
    // "UNLOCKED_LEVELS_3" gives 3 when ChapterCount exceeds 3; a two-digit suffix fails the size
    // test, and any other last character fails the digit test.
    if (key.size() != prefix.size() + 1 || !key.starts_with(prefix) || key.back() < '0' ||
        key.back() >= '0' + LevelTable::ChapterCount)
        return std::nullopt;
    return key.back() - '0';
}

// Whether a key is a record's ("STARS_2_7") for one of the places.
bool IsRecordKey(const std::string& key, std::string_view prefix) {
    // Built once, on first call, from LevelKey of every place 0..PlaceCount-1, so only suffixes of
    // real places match.
    static const std::set<std::string> levelKeys = [] {
        std::set<std::string> keys;
        for (int place = 0; place < UserData::PlaceCount; ++place)
            keys.insert(UserData::LevelKey(place));
        return keys;
    }();
    // starts_with is tested first, which also keeps substr's start within the key; for "STARS_2_7"
    // and a prefix "STARS_", the lookup is "2_7".
    return key.starts_with(prefix) && levelKeys.contains(key.substr(prefix.size()));
}

// Low and High play no part for flags, because Fault only requires a bool; keepLarger makes true
// win over false on merge.
SaveKeys::Rule Flag(bool keepLarger = false) {
    return {true, 0, 1, keepLarger};
}

// Every count rule keeps the larger copy on merge, so stars, scores, unlock counts and statistics
// never fall when copies are joined.
SaveKeys::Rule Count(int32_t high) {
    return {false, 0, high, true};
}

// The reason text for Fault and for passed-over members, for example "outside 0..3" for Count(3).
std::string WhyNot(const SaveKeys::Rule& rule) {
    return rule.Flag ? "not true or false" : "outside " + std::to_string(rule.Low) + ".." + std::to_string(rule.High);
}

// Returns either integer width as int64, so Larger can compare a 32-bit value with a 64-bit one;
// flags and text give none.
std::optional<int64_t> Whole(const PreferenceValue& value) {
    if (const auto* small = std::get_if<int32_t>(&value))
        return *small;
    if (const auto* large = std::get_if<int64_t>(&value))
        return *large;
    return std::nullopt;
}

// Whether theirs is larger than mine: numbers by value, flags true over false.
bool Larger(const PreferenceValue& theirs, const PreferenceValue& mine) {
    // Two whole numbers compare by value. Otherwise only true over false counts as larger, so any
    // mix of kinds, such as a number against a flag or text, keeps mine.
    const auto a = Whole(theirs);
    const auto b = Whole(mine);
    if (a && b)
        return *a > *b;
    const auto* x = std::get_if<bool>(&theirs);
    const auto* y = std::get_if<bool>(&mine);
    return x != nullptr && y != nullptr && *x && !*y;
}

} // namespace

// Settings keys not named here, and every key of any other file, get no rule; Fault then applies
// only its length limits, and Merge keeps mine.
std::optional<SaveKeys::Rule> SaveKeys::RuleOf(const std::string& fileName, const std::string& key) {
    if (fileName == Preferences::SettingsFileName) {
        // Sound, music and window flags keep mine on merge, so another copy never overrides the
        // value in memory.
        if (key == UserData::SoundOnKey || key == UserData::MusicOnKey || OneOf(WindowFlags, key))
            return Flag();
        // Once the intro was watched, it was.
        if (key == UserData::IntroWatchedKey)
            return Flag(true);
        if (OneOf(WindowSides, key))
            return Rule{false, 0, LargestWindowSide, false};
        return std::nullopt;
    }
    if (fileName != Preferences::GameSaveFileName)
        return std::nullopt;
    if (IsRecordKey(key, UserData::StarsPrefix))
        return Count(UserData::MaxStars);
    if (IsRecordKey(key, UserData::ScorePrefix))
        return Count(UserData::MaxScore);
    // Each chapter's unlock count is bounded by that chapter's size in the level table.
    if (const std::optional<int> chapter = ChapterOf(key, UserData::UnlockedLevelsPrefix))
        return Count(LevelTable::ChapterSize(*chapter));
    if (key == UserData::UnlockedChaptersKey)
        return Count(LevelTable::ChapterCount);
    if (OneOf(Statistics, key))
        return Count(Largest);
    return std::nullopt;
}

std::optional<std::string> SaveKeys::Fault(const std::string& fileName, const std::string& key,
                                           const PreferenceValue& value) {
    // A ruled key must hold exactly the kind its rule asks for: a bool for a flag, or an int32
    // within Low..High for a count. The length limits never apply to it.
    if (const std::optional<Rule> rule = RuleOf(fileName, key)) {
        if (rule->Flag)
            return std::holds_alternative<bool>(value) ? std::nullopt : std::optional<std::string>(WhyNot(*rule));
        // A 64-bit value is out of bounds whatever its low half says.
        const auto* whole = std::get_if<int32_t>(&value);
        if (whole != nullptr && *whole >= rule->Low && *whole <= rule->High)
            return std::nullopt;
        return WhyNot(*rule);
    }
    // For unruled keys the key length is tested before the text length, so an overlong key is
    // reported as such even when its text is also too long; numbers and flags under these keys
    // always pass.
    if (key.size() > MaxKeyBytes)
        return "a key longer than " + std::to_string(MaxKeyBytes) + " bytes";
    if (const auto* text = std::get_if<std::string>(&value); text != nullptr && text->size() > MaxTextBytes)
        return "longer than " + std::to_string(MaxTextBytes) + " bytes";
    return std::nullopt;
}

std::string SaveKeys::Describe(const PreferenceValue& value) {
    // Numbers of either width print as decimals and flags as true or false; anything else is read
    // as text.
    if (const auto whole = Whole(value))
        return std::to_string(*whole);
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    // A hand-edited file may hold a megabyte of text: the line shows its start, on one line.
    const std::string& text = std::get<std::string>(value);
    const std::string_view head = PreferenceJson::Head(text, PreferenceJson::ExcerptBytes);
    std::string shown = PreferenceJson::Quote(head);
    // The full length is appended only when the head is shorter than the text, giving the quoted
    // head followed by, for example, "... (1000 bytes)".
    if (head.size() < text.size())
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

std::vector<SaveKeys::SetAsideValue> SaveKeys::SetAside(PreferenceFile& file) {
    std::vector<SetAsideValue> setAside;
    // Works on a copy of the map and stores it back with SetValues once every faulty entry has
    // been handled.
    PreferenceFile::ValueMap values = file.Values();
    for (auto it = values.begin(); it != values.end();) {
        const std::optional<std::string> why = Fault(file.FileName(), it->first, it->second);
        if (!why) {
            ++it;
            continue;
        }
        const std::string shownKey =
            it->first.size() > MaxKeyBytes ? Describe(PreferenceValue(it->first)) : it->first;
        setAside.push_back({shownKey, Describe(it->second), *why});
        // A faulty score is kept as 0 rather than erased, because GetLevelData treats a present
        // score key as a finished level; other faulty keys are removed, and erase returns the next
        // iterator, so the loop does not advance twice.
        if (IsRecordKey(it->first, UserData::ScorePrefix)) {
            it->second = int32_t{0};
            ++it;
        } else {
            it = values.erase(it);
        }
    }
    // What the reader could not take as a value (null, an array, a fraction) under a key the game
    // reads is as bad as a text there; under another key it is simply not kept.
    for (const auto& [key, description] : file.PassedOver())
        if (const std::optional<Rule> rule = RuleOf(file.FileName(), key))
            setAside.push_back({key, description, WhyNot(*rule)});
    // Sorted by key with OrdinalLess; the sort is stable, so entries with equal keys keep the
    // order in which they were added.
    std::stable_sort(setAside.begin(), setAside.end(),
                     [](const SetAsideValue& a, const SetAsideValue& b) { return OrdinalLess()(a.Key, b.Key); });
    file.SetValues(std::move(values));
    return setAside;
}

PreferenceFile::ValueMap SaveKeys::Merge(const std::string& fileName, const PreferenceFile::ValueMap& mine,
                                         const PreferenceFile::ValueMap& theirs) {
    // Starts from mine, so keys found only in theirs are added, and a shared key keeps mine unless
    // its rule has KeepLarger and theirs is larger. For example, stars of 2 against 3 give 3,
    // while sound off against on stays off.
    PreferenceFile::ValueMap merged = mine;
    for (const auto& [key, value] : theirs) {
        // try_emplace inserts theirs only when the key is missing; otherwise it points at the
        // existing value.
        auto [at, added] = merged.try_emplace(key, value);
        if (added)
            continue;
        const std::optional<Rule> rule = RuleOf(fileName, key);
        if (rule && rule->KeepLarger && Larger(value, at->second))
            at->second = value;
    }
    return merged;
}

} // namespace lumbrix
