#pragma once

#include "engine/input/Key.h"

#include <SDL.h>

#include <optional>

namespace lumbrix {

// The fixed table of SDL keys that reach the engine; every other key is ignored.
class KeyMap {
public:
    static std::optional<tarvel2d::Key> Find(SDL_Keycode code);
};

} // namespace lumbrix
