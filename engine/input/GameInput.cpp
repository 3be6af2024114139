/*
 * Finds the running game's input source, or null when there is no game or no source yet.
 */
#include "engine/input/GameInput.h"

#include "engine/input/IInputServices.h"

namespace tarvel2d {

IInputSource* GameInputSource() {
    IInputServices* game = IInputServices::Current();
    return game != nullptr ? game->InputSource() : nullptr;
}

} // namespace tarvel2d
