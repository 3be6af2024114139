#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

// Something eyes may look at.
class IVectorPositionProvider {
public:
    virtual ~IVectorPositionProvider() = default;

    // The current position, in physics units.
    virtual tarvel2d::Vector2 PositionVec() const = 0;
};

} // namespace lumbrix
