#pragma once

#include "engine/util/Invariant.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <string>

namespace tarvel2d {

// One finger on the surface; the id is positive and never reused by the process.
struct TouchPoint {
    int32_t Id = 0;
    Vector2 Position;

    friend constexpr bool operator==(const TouchPoint&, const TouchPoint&) = default;

    std::string ToString() const {
        return "TouchPoint { Id = " + std::to_string(Id) + ", Position = <" +
               Invariant::FormatFloat(Position.X) + ", " + Invariant::FormatFloat(Position.Y) + "> }";
    }
};

} // namespace tarvel2d
