#pragma once

#include "engine/scene/ClickableLayer.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "progress/LevelTable.h"

#include <memory>
#include <vector>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class Button;
class LevelItem;

// The level grid of a chapter: its open, locked and won levels, and the rose button of the final
// level once chapter index 4 is complete (the places of the files are the LevelTable's).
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
