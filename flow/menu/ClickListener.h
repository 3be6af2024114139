#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"

#include <functional>
#include <unordered_map>

namespace tarvel2d {
class Touch;
class TouchController;
} // namespace tarvel2d

namespace lumbrix {

// Reports a touch that ends near where it began. Takes every touch it is offered; a touch that
// travels farther than MoveThreshold is forgotten.
class ClickListener : public tarvel2d::ITouchListener {
public:
    // Registers with the running game's touch controller.
    explicit ClickListener(int priority);
    ClickListener(tarvel2d::TouchController& touches, int priority);
    ~ClickListener() override;
    ClickListener(const ClickListener&) = delete;
    ClickListener& operator=(const ClickListener&) = delete;

    tarvel2d::EventSender<tarvel2d::Touch*>& ClickEvent() { return clickEvent_; }
    float MoveThreshold = 20.0f;
    bool Enabled = true;
    bool CheckMove = false;
    bool Registered() const { return touches_ != nullptr; }
    bool Follows(const tarvel2d::Touch& touch) const { return startPositions_.count(&touch) > 0; }

    // A listener before this one in its group that takes the moves of the touches it follows (the
    // carousel's pager): while it answers true for a touch, this listener sees only its begin and
    // end.
    void SetMovesTakenBefore(std::function<bool(const tarvel2d::Touch&)> taken) {
        movesTakenBefore_ = std::move(taken);
    }

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;

    // Leaves the touch controller; once.
    void Remove();

protected:
    virtual bool Accepts(tarvel2d::Touch&) { return true; }
    // False forgets the touch.
    virtual bool KeepsAfterMove(tarvel2d::Touch& touch, tarvel2d::Vector2 start);
    virtual bool MayClick() const { return Enabled; }

private:
    tarvel2d::TouchController* touches_ = nullptr;
    tarvel2d::EventSender<tarvel2d::Touch*> clickEvent_;
    std::unordered_map<const tarvel2d::Touch*, tarvel2d::Vector2> startPositions_;
    std::function<bool(const tarvel2d::Touch&)> movesTakenBefore_;
};

} // namespace lumbrix
