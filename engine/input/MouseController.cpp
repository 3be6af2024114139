/*
 * Keeps one process-wide mouse snapshot, refreshed from the game's input source by Update and read
 * through the static accessors.
 */
#include "engine/input/MouseController.h"

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/Tarvel2DGame.h"
#include "engine/input/IInputSource.h"

namespace tarvel2d {

namespace {

MouseSnapshot& State() {
    // A function-local static, built on first use, holds the snapshot every caller shares.
    static MouseSnapshot state;
    return state;
}

} // namespace

void MouseController::Update(float seconds) {
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    // With no game or controller, input disabled or the window inactive, the previous snapshot
    // stays, so readers see the last known cursor.
    if (game == nullptr || game->Controller() == nullptr || !game->InputEnabled() ||
        !game->Controller()->Host().IsActive()) {
        return;
    }
    State() = game->Controller()->Input().GetMouse();
}

Vector2 MouseController::CursorPosition() {
    return State().Position;
}

const MouseSnapshot& MouseController::Last() {
    return State();
}

void MouseController::Reset() {
    State() = MouseSnapshot{};
}

} // namespace tarvel2d
