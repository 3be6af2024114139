#pragma once

#include "engine/util/Vector2.h"

#include <memory>

namespace lumbrix {

class Particle;

// One small blade of a tuft and where it stands, local to the segment body, from the tuft's root.
struct GrassAndPosition {
    std::shared_ptr<Particle> Grass;
    tarvel2d::Vector2 Offset; // physics units
};

} // namespace lumbrix
