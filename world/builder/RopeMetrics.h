#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>

namespace lumbrix {

// How a rope is cut into parts.
struct RopeMetrics {
    int32_t PartsCount = 0;
    // Physics units.
    float PartLength = 0.0f;
};

// The cut laid out in the level: parts from Start, one Step apart (physics units).
struct RopeMetricsWithCoords : RopeMetrics {
    tarvel2d::Vector2 Start;
    tarvel2d::Vector2 Step;
};

} // namespace lumbrix
