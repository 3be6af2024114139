#pragma once

#include "objects/particles/SnowFall.h"

namespace lumbrix {

// The snow of the white style: smaller flakes, fully opaque.
class WhiteSnow : public SnowFall {
public:
    explicit WhiteSnow(float sizeSpeedFactor = 4.0f);

protected:
    void InitParams() override;
};

} // namespace lumbrix
