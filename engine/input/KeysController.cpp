#include "engine/input/KeysController.h"

#include "engine/input/GameInput.h"

namespace tarvel2d {

KeysController::KeysController() : KeysController(&GameInputSource) {}

KeysController::KeysController(InputProvider provider) : provider_(std::move(provider)) {
    keys_.reserve(16);
}

void KeysController::Update(float seconds) {
    if (!enabled_) {
        return;
    }
    IInputSource* input = provider_ ? provider_() : nullptr;
    if (input == nullptr) {
        return;
    }
    wasBackPressed_ = input->IsBackPressed();
    input->GetPressedKeys(keys_);
}

} // namespace tarvel2d
