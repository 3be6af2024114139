#pragma once

namespace lumbrix {

// A segment of the plasticine ground: the hero counts how long it touches one, and ropes take it
// for ground.
class IPlasticinePart {
public:
    virtual ~IPlasticinePart() = default;
};

} // namespace lumbrix
