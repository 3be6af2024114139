#pragma once

#include "engine/util/Maths.h"

namespace tarvel2d {

// A centre and a variance; each draw is uniform in [centre - variance, centre + variance).
struct RandomRange {
    float Centre = 0.0f;
    float Variance = 0.0f;

    float Draw() const { return Centre + Variance * (2.0f * static_cast<float>(Maths::NextDouble()) - 1.0f); }
};

} // namespace tarvel2d
