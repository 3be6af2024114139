#pragma once

namespace lumbrix {

// A segment of the plasticine ground: the hero counts how long it touches one, and ropes take it
// for ground.
class IPlasticinePart {
public:
    virtual ~IPlasticinePart() = default;
    // Pulled or pressed away from the pose it was built in (and not yet back).
    virtual bool OffRest() const = 0;
};

} // namespace lumbrix
