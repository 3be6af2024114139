#include "engine/input/TouchController.h"

#include "engine/input/GameInput.h"
#include "engine/input/IInputSource.h"

namespace tarvel2d {

void TouchController::Update(float seconds) {
    if (IInputSource* input = GameInputSource()) {
        input->GetTouches(points_);
    }
}

} // namespace tarvel2d
