#pragma once

#include "engine/input/Key.h"

namespace tarvel2d {

// A key that went down or up.
struct KeyState {
    tarvel2d::Key Key = tarvel2d::Key::Back;
    bool Down = false;

    friend constexpr bool operator==(const KeyState&, const KeyState&) = default;
};

} // namespace tarvel2d
