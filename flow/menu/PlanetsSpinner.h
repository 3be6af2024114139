#pragma once

#include "config/LumbrixConstants.h"
#include "engine/scene/Node.h"
#include "engine/util/EventSender.h"
#include "engine/util/LifeToken.h"
#include "engine/util/Vector2.h"

#include <array>
#include <memory>
#include <vector>

namespace tarvel2d {
class GesturePager;
}

namespace lumbrix {

class ChapterItem;
class ChapterLocked;
class MainMenu;

// The menu's carousel: seven planets on an endless drum turned by drags, arrow keys and targets.
// Chapters the stars have not opened show locked; a chapter newly opened bursts open once.
class PlanetsSpinner : public tarvel2d::Node {
public:
    // Total stars that open chapter indices 0..5; chapter index 6 is never locked by stars.
    static constexpr std::array<int, 6> ChapterThresholds{0, 30, 70, 120, 180, 240};
    static constexpr int ChapterCount = LumbrixConstants::ChapterCount;

    using tarvel2d::Node::Dispose;

    explicit PlanetsSpinner(MainMenu* menu);
    ~PlanetsSpinner() override;

    tarvel2d::EventSender<int>& SelectEvent() { return selectEvent_; }
    const std::vector<std::shared_ptr<ChapterItem>>& Items() const { return items_; }
    const std::shared_ptr<ChapterLocked>& ExplodingLocked() const { return explodingLocked_; }
    tarvel2d::GesturePager& Pager() const { return *pager_; }

    float CurrentIndex() const { return currentIndex_; }
    // Jumps there: no glide.
    void SetCurrentIndex(float v);
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float v) { scaleFactor_ = v; }
    bool TargetFixed() const { return targetFixed_; }
    bool Exploding() const { return exploding_; }
    tarvel2d::Vector2 Offset() const { return offset_; }
    void SetOffset(tarvel2d::Vector2 v) { offset_ = v; }

    void Update(float dt) override;
    void OnSelect(int chapter);
    // The enter key: clicks the planet nearest the centre.
    void ClickCentered();
    // Glides in from the left neighbour, unless an unlock fixed the target.
    void SetTargetChapter(int chapter);
    // Lays the planets out by their distance from the centre.
    void RefreshPosition();
    // Disables the pager and cancels its drag.
    void StopPager();

protected:
    void Dispose(bool disposing) override;

private:
    void CreatePlanets(MainMenu* menu);
    void CreateExplodingChapter(const std::shared_ptr<ChapterItem>& planet, MainMenu* menu);

    tarvel2d::LifeToken alive_;
    tarvel2d::EventSender<int> selectEvent_;
    std::vector<std::shared_ptr<ChapterItem>> items_;
    std::shared_ptr<ChapterLocked> explodingLocked_;
    std::unique_ptr<tarvel2d::GesturePager> pager_;
    float currentIndex_ = 0.0f;
    float scaleFactor_ = 1.0f;
    bool targetFixed_ = false;
    bool exploding_ = false;
    tarvel2d::Vector2 offset_;
};

} // namespace lumbrix
