/*
 * Turns raw touches into clicks. The listener registers with a touch controller when constructed
 * and leaves it on Remove or in the destructor. TouchBegin records each accepted touch's start
 * position by its address, and TouchMove forgets it once it strays too far. TouchEnd sends a click
 * for a touch still followed, if MayClick allows.
 */
#include "flow/menu/ClickListener.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchController.h"
#include "engine/util/Exceptions.h"

namespace lumbrix {

namespace {

tarvel2d::TouchController& ClickListenerTouches() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException("A click listener needs a running game.");
    return game->Touches();
}

} // namespace

ClickListener::ClickListener(int priority) : ClickListener(ClickListenerTouches(), priority) {}

ClickListener::ClickListener(tarvel2d::TouchController& touches, int priority) : touches_(&touches) {
    touches_->AddListener(this, priority);
}

ClickListener::~ClickListener() {
    Remove();
}

void ClickListener::Remove() {
    if (touches_ == nullptr)
        return;
    touches_->RemoveListener(this);
    // The pointer is cleared, so later calls and the destructor do nothing.
    touches_ = nullptr;
}

bool ClickListener::TouchBegin(tarvel2d::Touch& touch) {
    if (!Accepts(touch))
        return false;
    // A touch that begins again only overwrites its recorded start.
    startPositions_[&touch] = touch.Position();
    return true;
}

bool ClickListener::KeepsAfterMove(tarvel2d::Touch& touch, tarvel2d::Vector2 start) {
    return (touch.Position() - start).Length() <= MoveThreshold;
}

bool ClickListener::TouchMove(tarvel2d::Touch& touch) {
    auto found = startPositions_.find(&touch);
    if (found == startPositions_.end())
        return false;
    // Kept to hear the end: the earlier listener had the move.
    if (movesTakenBefore_ && movesTakenBefore_(touch))
        return true;
    // With MoveThreshold 20, a touch 15 units from its start is kept and one 25 away is forgotten,
    // and a forgotten touch ends without a click.
    if (KeepsAfterMove(touch, found->second))
        return true;
    startPositions_.erase(found);
    return false;
}

void ClickListener::TouchEnd(tarvel2d::Touch& touch) {
    auto found = startPositions_.find(&touch);
    if (found == startPositions_.end())
        return;
    // The touch is erased before the click is sent, so the touch is already released whatever the
    // click handler does.
    startPositions_.erase(found);
    if (MayClick())
        clickEvent_.SendObject(&touch);
}

} // namespace lumbrix
