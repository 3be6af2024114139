#include "world/builder/RopeUtil.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

RopeMetrics RopeUtil::GetRopeMetricsByLengthMaxPartSizeMinParts(float length, float maxPartSize,
                                                                int32_t minParts) {
    int32_t parts = 0;
    const float q = length / maxPartSize;
    // A huge quotient would overflow the count; a rope that long is bad data anyway.
    if (std::isfinite(q) && q > 0.0f)
        parts = static_cast<int32_t>(std::min(std::ceil(q), 100000.0f));
    parts = std::max({parts, minParts, 1});
    RopeMetrics metrics;
    metrics.PartsCount = parts;
    metrics.PartLength = std::isfinite(length) ? length / static_cast<float>(parts) : 0.0f;
    return metrics;
}

} // namespace lumbrix
