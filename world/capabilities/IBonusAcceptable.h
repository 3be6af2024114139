#pragma once

#include "engine/util/IBodyClip.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// Receives collected energy.
class IBonusAcceptable : public virtual tarvel2d::IBodyClip {
public:
    // A particle of energy arrived.
    virtual void ApplyBonus() = 0;
    // Where the particles fly, in the level's pixels.
    virtual tarvel2d::Vector2 BonusTarget() = 0;
};

} // namespace lumbrix
