/*
 * Registers the menu as a touch listener at priority 1 when a game instance exists, and
 * unregisters it once, from Dispose or the destructor, whichever runs first.
 */
#include "flow/menu/AccelerometerMenu.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/TouchController.h"

namespace lumbrix {

AccelerometerMenu::AccelerometerMenu() {
    SetOffsetRange({0.1428f, 80.0f});
    if (tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance()) {
        game->Touches().AddListener(this, 1);
        touchRegistered_ = true;
    }
}

AccelerometerMenu::~AccelerometerMenu() {
    LeaveTouches();
}

void AccelerometerMenu::Dispose(bool disposing) {
    LeaveTouches();
    AccelerometerNode::Dispose(disposing);
}

void AccelerometerMenu::LeaveTouches() {
    // The flag stops the destructor from removing the listener again after Dispose, and skips
    // removal when registration never happened.
    if (!touchRegistered_)
        return;
    touchRegistered_ = false;
    if (tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance())
        game->Touches().RemoveListener(this);
}

} // namespace lumbrix
