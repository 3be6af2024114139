#pragma once

#include "objects/springs/DynamicSpringBodyClip.h"

namespace lumbrix {

// The base of the springs that turn: no shadow, the moving spring's update.
class RotatableSpringBase : public DynamicSpringBodyClip {
public:
    using DynamicSpringBodyClip::DynamicSpringBodyClip;

    void CreateShadow() override {}

protected:
    ~RotatableSpringBase() override = default;
};

} // namespace lumbrix
