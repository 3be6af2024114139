#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

// What a rope may hang from.
class ISnotHolder {
public:
    virtual ~ISnotHolder() = default;

    // Where the rope starts, in physics units.
    virtual tarvel2d::Vector2 SnotPosition() const = 0;
};

} // namespace lumbrix
