#pragma once

#include "engine/util/IBodyClip.h"

namespace lumbrix {

// Destroyed by spikes.
class ISpikesDestroyable : public virtual tarvel2d::IBodyClip {
public:
    virtual void Explode() = 0;
};

} // namespace lumbrix
