#pragma once

#include <cstdint>

namespace lumbrix {

// The best result saved for one level.
struct LevelData {
    int32_t Score = 0;
    int32_t Stars = 0;

    bool operator==(const LevelData&) const = default;
};

} // namespace lumbrix
