#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/util/DisposableBase.h"
#include "engine/util/IUpdatable.h"

#include <optional>

namespace tarvel2d {

class Touch;
class TouchController;

// Turns horizontal drags into page positions: page 0, 1, 2... at whole numbers, higher pages to the
// right. A drag past the threshold turns to the next page in the drag's direction; a shorter one
// snaps back to the nearest page. Between drags the position eases toward the target page.
class GesturePager : public ITouchListener, public DisposableBase, public IUpdatable {
public:
    using DisposableBase::Dispose;

    // Registers with the game's touch controller at priority 0; the page is the client width.
    GesturePager();
    GesturePager(TouchController& touches, float pageWidth);
    ~GesturePager() override;

    bool TouchBegin(Touch& touch) override;
    bool TouchMove(Touch& touch) override;
    void TouchEnd(Touch& touch) override;
    void Update(float seconds) override;

    Touch* ActiveTouch() const { return activeTouch_; }
    void SetActiveTouch(Touch* touch) { activeTouch_ = touch; }
    float Threshold() const { return threshold_; }
    void SetThreshold(float v) { threshold_ = v; }
    float MinSpeed() const { return minSpeed_; }
    void SetMinSpeed(float v) { minSpeed_ = v; }
    float Direction() const { return direction_; }
    float DragStartPosition() const { return dragStartPosition_; }
    float Position() const { return position_; }
    void SetPosition(float v) { position_ = v; }
    int TargetPage() const { return targetPage_; }
    void SetTargetPage(int v) { targetPage_ = v; }
    float PageWidth() const { return pageWidth_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    std::optional<int> MaxPage() const { return maxPage_; }
    void SetMaxPage(std::optional<int> v) { maxPage_ = v; }
    std::optional<int> MinPage() const { return minPage_; }
    void SetMinPage(std::optional<int> v) { minPage_ = v; }

    // The target after a swipe: the next page in the drag's direction, within the limits.
    void SetTargetPosition();

protected:
    void Dispose(bool disposing) override;

private:
    TouchController* touches_;
    Touch* activeTouch_ = nullptr;
    float threshold_ = 20.0f;
    float minSpeed_ = 0.025f;
    float direction_ = 0.0f;
    float dragStartPosition_ = 0.0f;
    float position_ = 0.0f;
    int targetPage_ = 0;
    float pageWidth_;
    bool enabled_ = true;
    std::optional<int> maxPage_;
    std::optional<int> minPage_;
};

} // namespace tarvel2d
