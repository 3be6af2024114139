#pragma once

// The player's road through the level table, by the game's rules: a first start enters the first
// level fresh; a won level is saved through the progress (UserData over the save folder's files);
// the next level is the one the finish's next button loads; where it shows the main menu, the
// player takes the first level not won yet in road order (chapters 0-4, then 5, then 6), which
// needs its planet open by the stars and its slot open in the chapter's grid.

#include "progress/FilePreferenceStore.h"
#include "progress/LevelPosition.h"
#include "progress/LevelTable.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "flow/menu/PlanetsSpinner.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::test::pack {

// One level played on the road: done (finished; the final level: its outro saved the rose), its
// stars and level time, and what to say when it was not done.
struct RoadPlay {
    bool Done = false;
    int Stars = 0;
    float Time = 0.0f;
    std::string Report;
};

struct RoadRules {
    // Files by chapter and slot (LevelTable::LevelsList()).
    std::vector<std::vector<int>> Chapters;
    // Total stars that open chapters 0..5 (PlanetsSpinner::ChapterThresholds).
    std::array<int, 6> Thresholds{};
    int FinalFile = LevelTable::FinalLevelFile;
};

struct RoadEnd {
    enum class Kind { Complete, Missing, Failed, Closed };
    Kind How = Kind::Complete;
    // Why it stopped, naming the level or the planet.
    std::string Message;
    // The files played, in order.
    std::vector<int> Played;
    // The saved stars at the end.
    int Stars = 0;
};

class PackRoad {
public:
    // exists: the file is in the pack; play(file, fresh, saved stars): its solution replayed.
    PackRoad(RoadRules rules, std::filesystem::path saves, std::function<bool(int)> exists,
             std::function<RoadPlay(int, bool, int)> play)
        : rules_(std::move(rules)), saves_(std::move(saves)), exists_(std::move(exists)),
          play_(std::move(play)) {}

    RoadEnd Walk() {
        RoadEnd end;
        // The first start: level 0 of chapter 0, entered fresh.
        std::optional<LevelPosition> next = LevelPosition(0, 0);
        bool final = false;
        bool fresh = true;
        for (;;) {
            if (!next && !final) {
                // The main menu: the first level not won yet, through its planet.
                std::optional<LevelPosition> pick = FirstNotWon();
                if (!pick)
                    break;
                if (const std::optional<std::string> closed = Closed(*pick))
                    return Stop(end, RoadEnd::Kind::Closed, *closed);
                next = pick;
            }
            const int file = final ? rules_.FinalFile : FileAt(*next);
            const std::string name = final ? "the final level " + std::to_string(file)
                                           : "level " + std::to_string(file) + " (chapter " +
                                                 std::to_string(next->Chapter) + ", slot " +
                                                 std::to_string(next->Level) + ")";
            if (!exists_(file))
                return Stop(end, RoadEnd::Kind::Missing, name + " is not in the pack yet");
            const int stars =
                WithSaves([](UserData& progress) { return progress.GetStarsEnd(0, UserData::PlaceCount); });
            const RoadPlay play = play_(file, fresh, stars);
            fresh = false;
            end.Played.push_back(file);
            if (!play.Done)
                return Stop(end, RoadEnd::Kind::Failed, name + " was not done: " + play.Report);
            if (final) {
                final = false;
                next.reset();
                continue;
            }
            const LevelPosition place = *next;
            WithSaves(
                [&](UserData& progress) { return progress.CompleteLevel(place, play.Stars, play.Time); });
            next = NextLevel(place, final);
        }
        end.Stars =
            WithSaves([](UserData& progress) { return progress.GetStarsEnd(0, UserData::PlaceCount); });
        end.How = RoadEnd::Kind::Complete;
        return end;
    }

private:
    int FileAt(const LevelPosition& place) const {
        return rules_
            .Chapters[static_cast<std::size_t>(place.Chapter)][static_cast<std::size_t>(place.Level)];
    }

    // What the finish view's next button loads, by the game's own rule: the next slot, the final
    // level after chapter 4's last, else (none) the main menu.
    std::optional<LevelPosition> NextLevel(const LevelPosition& place, bool& final) const {
        const int count = static_cast<int>(rules_.Chapters[static_cast<std::size_t>(place.Chapter)].size());
        // The skip test reads the saved progress.
        LevelTable::NextStep next;
        WithSaves([&](UserData&) {
            next = LevelTable::NextAfter(place, count);
            return 0;
        });
        if (next.How == LevelTable::NextStep::Kind::Level)
            return next.Place;
        final = next.How == LevelTable::NextStep::Kind::FinalLevel;
        return std::nullopt;
    }

    // Road order: chapters 0-4, then 5, then 6.
    std::optional<LevelPosition> FirstNotWon() const {
        for (int chapter = 0; chapter < static_cast<int>(rules_.Chapters.size()); ++chapter) {
            const int count = static_cast<int>(rules_.Chapters[static_cast<std::size_t>(chapter)].size());
            for (int slot = 0; slot < count; ++slot) {
                const LevelPosition place(slot, chapter);
                const bool won = WithSaves([&](UserData& progress) {
                                     return progress.GetLevelData(place.GlobalPosition()) ? 1 : 0;
                                 }) != 0;
                if (!won)
                    return place;
            }
        }
        return std::nullopt;
    }

    // Why the menu cannot enter the place, if it cannot: the planet locked by the stars (the menu
    // first opens every planet the stars reach, as its planets do), or the slot locked in the grid.
    std::optional<std::string> Closed(const LevelPosition& place) const {
        std::optional<std::string> why;
        WithSaves([&](UserData& progress) {
            const int total = progress.GetStarsEnd(0, UserData::PlaceCount);
            for (int chapter = 1; chapter < static_cast<int>(rules_.Thresholds.size()); ++chapter) {
                if (rules_.Thresholds[static_cast<std::size_t>(chapter)] <= total &&
                    progress.UnlockedChapters() <= chapter)
                    progress.UnlockChapter(chapter);
            }
            if (place.Chapter < static_cast<int>(rules_.Thresholds.size()) &&
                rules_.Thresholds[static_cast<std::size_t>(place.Chapter)] > total) {
                why = "planet " + std::to_string(place.Chapter) + " is closed: it needs " +
                      std::to_string(rules_.Thresholds[static_cast<std::size_t>(place.Chapter)]) +
                      " stars, the road has " + std::to_string(total);
            } else if (place.LockedByChapterProgress() ||
                       progress.GetUnlockedLevels(place.Chapter) < place.Level) {
                why = "level " + std::to_string(FileAt(place)) + " (chapter " +
                      std::to_string(place.Chapter) + ", slot " + std::to_string(place.Level) +
                      ") is closed in its grid";
            }
            return 0;
        });
        return why;
    }

    // The progress over the save folder's files, loaded for the call and saved after it, as the
    // game loads them at its start and saves them after a change.
    template <class Use> int WithSaves(Use use) const {
        Preferences::Reset();
        Preferences::SetStore(std::make_unique<FilePreferenceStore>(saves_.string()));
        UserData::ResetInstance();
        const int result = use(UserData::Instance());
        Preferences::RequestSave();
        Preferences::Update();
        UserData::ResetInstance();
        Preferences::Reset();
        return result;
    }

    RoadEnd& Stop(RoadEnd& end, RoadEnd::Kind how, std::string message) const {
        end.How = how;
        end.Message = std::move(message);
        end.Stars =
            WithSaves([](UserData& progress) { return progress.GetStarsEnd(0, UserData::PlaceCount); });
        return end;
    }

    RoadRules rules_;
    std::filesystem::path saves_;
    std::function<bool(int)> exists_;
    std::function<RoadPlay(int, bool, int)> play_;
};

} // namespace lumbrix::test::pack
