#pragma once

#include "world/builder/RopeMetrics.h"

#include <cstdint>

namespace lumbrix {

// The part-count rule shared by ropes, bridges, trampolines and the ground's shaping.
class RopeUtil {
public:
    // ceil(length / maxPartSize) parts, at least minParts, each length / parts long. A length or part
    // size that is not a positive finite number gives minParts (at least 1).
    static RopeMetrics GetRopeMetricsByLengthMaxPartSizeMinParts(float length, float maxPartSize,
                                                                 int32_t minParts);
};

} // namespace lumbrix
