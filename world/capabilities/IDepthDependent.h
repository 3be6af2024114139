#pragma once

namespace lumbrix {

// Follows its planet's depth on the menu carousel (1 when the planet is centred).
class IDepthDependent {
public:
    virtual ~IDepthDependent() = default;

    virtual void SetDepth(float depth) = 0;
};

} // namespace lumbrix
