#include "engine/input/GameInput.h"

#include "engine/ApplicationController.h"
#include "engine/Tarvel2DGame.h"

namespace tarvel2d {

IInputSource* GameInputSource() {
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    if (game == nullptr || game->Controller() == nullptr) {
        return nullptr;
    }
    return &game->Controller()->Input();
}

} // namespace tarvel2d
