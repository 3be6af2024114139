#pragma once

#include "engine/input/ClickableLayer.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "progress/LevelPosition.h"

#include <array>
#include <memory>
#include <vector>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class Button;
class LevelItem;

// The level grid of a chapter: its open, locked and won levels, and the rose button of the final
// level once chapter index 4 is complete. Its statics map level file numbers to places: files are
// numbered in the order they were made, not the order they are played.
class LevelsMenu : public tarvel2d::ClickableLayer {
public:
    // Distance of the outer items' centres from the base screen's edges.
    static constexpr float GridMarginX = 240.0f;
    static constexpr float GridMarginY = 160.0f;

    // Reads the progress once. Chapter index 0..6.
    LevelsMenu(int chapter, tarvel2d::Vector2 position);
    ~LevelsMenu() override;

    // Raised with the chosen level's file number.
    tarvel2d::EventSender<int>& SelectLevelEvent() { return selectLevelEvent_; }
    float RestScale() const { return restScale_; }
    void SetRestScale(float v) { restScale_ = v; }
    tarvel2d::Vector2 BasePosition() const { return basePosition_; }
    const std::shared_ptr<tarvel2d::Sprite>& UnlockNotice() const { return unlockNotice_; }
    tarvel2d::Vector2 UnlockNoticeBase() const { return unlockNoticeBase_; }
    const std::vector<std::shared_ptr<LevelItem>>& Items() const { return items_; }
    const std::shared_ptr<Button>& RoseButton() const { return roseButton_; }
    // The notice lags behind the grid.
    void SetPosition(tarvel2d::Vector2 v) override;
    // Moves the grid and makes the place its base, the notice with it.
    void Rebase(tarvel2d::Vector2 v);
    // The top edge of the highest tile, in the grid's own units.
    float Top() const;
    int Chapter() const { return chapter_; }

    static constexpr int RowCount = 4;
    static constexpr int ColumnCount = 20 / RowCount;
    static constexpr int ChapterCount = 7;
    static constexpr int SlotCount = 20;
    // The final level's file; it is in no chapter's list.
    static constexpr int FinalLevelFile = 169;

    // File numbers by chapter index and slot; -1 where a chapter has no level.
    static const std::array<std::array<int, SlotCount>, ChapterCount>& LevelTable();
    // Per chapter the files of its slots: twenty, ten for chapter index 5.
    static const std::vector<std::vector<int>>& LevelsList();

    // The place of a file: 169 is (-1, 0); a number in no list is an ArgumentOutOfRangeException
    // for "level" with "Invalid level index.".
    static LevelPosition GetLevelPosition(int file);
    // The file at a place; IndexOutOfRangeException for a place outside the lists.
    static int GetLevelIndex(const LevelPosition& position);

    // Where the finish view's next button leads from a won place in a chapter of slotCount slots:
    // the chapter's next slot, the final level after chapter index 4's last, else the main menu on
    // a planet (chapter index 6 only while its skip is not earned).
    struct NextStep {
        enum class Kind { Level, FinalLevel, Menu };
        Kind How = Kind::Menu;
        LevelPosition Place; // Level: the slot to load
        int MenuChapter = 0; // Menu: the planet shown
    };
    static NextStep NextAfter(const LevelPosition& position, int slotCount);

private:
    void CreateRoseButton(tarvel2d::Vector2& start);
    void CreateUnlockButton(float spacingY);
    void OnLevelClick(LevelItem& item);
    void OnRoseClick();

    tarvel2d::EventSender<int> selectLevelEvent_;
    std::vector<std::shared_ptr<LevelItem>> items_;
    std::shared_ptr<Button> roseButton_;
    std::shared_ptr<tarvel2d::Sprite> unlockNotice_;
    tarvel2d::Vector2 basePosition_;
    tarvel2d::Vector2 unlockNoticeBase_;
    float restScale_ = 1.0f;
    int chapter_ = 0;
};

} // namespace lumbrix
