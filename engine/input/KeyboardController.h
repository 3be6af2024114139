#pragma once

#include "engine/util/IUpdatable.h"

namespace tarvel2d {

// Key-state tracking; the game base makes one but the frame does not update it.
class KeyboardController : public IUpdatable {
public:
    void Update(float seconds) override {}
};

} // namespace tarvel2d
