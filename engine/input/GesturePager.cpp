/*
 * Tracks a page position driven by one touch at a time. A begin records the starting position,
 * moves set it from the drag distance in page widths, the end picks a target page, and Update
 * eases toward that page while no touch is held.
 */
#include "engine/input/GesturePager.h"

#include "engine/input/IInputServices.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchController.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>

namespace tarvel2d {

namespace {

// Throws before Initialize, so the default constructor fails until the game has an input source.
IInputServices& Game() {
    IInputServices* game = IInputServices::Current();
    if (game == nullptr || game->InputSource() == nullptr) {
        throw InvalidOperationException("The pager needs an initialized game.");
    }
    return *game;
}

// Halves go to the even neighbour.
int RoundToEven(float value) {
    // For example, 1.5 and 2.5 both give 2, and 2.6 gives 3.
    const double floor = std::floor(static_cast<double>(value));
    const double fraction = static_cast<double>(value) - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        return static_cast<int>(floor + 1.0);
    }
    return static_cast<int>(floor);
}

} // namespace

GesturePager::GesturePager()
    : GesturePager(Game().Touches(), static_cast<float>(Game().HostClientSize().X)) {}

GesturePager::GesturePager(TouchController& touches, float pageWidth)
    : touches_(&touches), pageWidth_(pageWidth) {
    touches_->AddListener(this, 0);
}

GesturePager::~GesturePager() {
    DisposeOnDestruction();
}

void GesturePager::Dispose(bool disposing) {
    if (touches_ != nullptr) {
        touches_->RemoveListener(this);
        touches_ = nullptr;
    }
}

bool GesturePager::TouchBegin(Touch& touch) {
    // Only one touch at a time is taken; others get false while one is active or while the pager
    // is disabled.
    if (activeTouch_ != nullptr || !enabled_) {
        return false;
    }
    activeTouch_ = &touch;
    dragStartPosition_ = position_;
    return true;
}

bool GesturePager::TouchMove(Touch& touch) {
    if (!enabled_) {
        return false;
    }
    // Dragging right lowers the position: a 300-pixel drag right on a 600-wide page from position
    // 2 gives 1.5.
    position_ = dragStartPosition_ - (touch.Position().X - touch.StartPosition().X) / pageWidth_;
    const float change = touch.Position().X - touch.PreviousPosition().X;
    if (change != 0.0f) {
        direction_ = change > 0.0f ? -1.0f : 1.0f;
    }
    return true;
}

void GesturePager::TouchEnd(Touch& touch) {
    activeTouch_ = nullptr;
    // The whole drag, from start to end, is measured; a shorter drag rounds to the nearest page
    // and ignores the min and max limits.
    if (std::abs(touch.Position().X - touch.StartPosition().X) >= threshold_) {
        SetTargetPosition();
    } else {
        targetPage_ = RoundToEven(position_);
    }
}

void GesturePager::SetTargetPosition() {
    // A position of 1.3 goes to page 1 after a rightward move (direction -1), and to page 2
    // otherwise.
    targetPage_ = static_cast<int>(direction_ < 0.0f ? std::floor(position_) : std::ceil(position_));
    if (minPage_) {
        targetPage_ = std::max(targetPage_, *minPage_);
    }
    if (maxPage_) {
        targetPage_ = std::min(targetPage_, *maxPage_);
    }
}

void GesturePager::Update(float seconds) {
    const float target = static_cast<float>(targetPage_);
    if (activeTouch_ != nullptr || position_ == target) {
        return;
    }
    // Each step is a tenth of the remaining distance, at least minSpeed, scaled to 60 frames a
    // second: 0.5 pages away at 1/60 s, the step is 0.05.
    const float step = std::max(std::abs(position_ - target) / 10.0f, minSpeed_) * seconds * 60.0f;
    position_ = Maths::StepTo(position_, target, step);
}

} // namespace tarvel2d
