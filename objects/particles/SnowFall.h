#pragma once

#include "objects/particles/BlackFall.h"

namespace lumbrix {

// Snowflakes of "common/McSnowParticle": larger, not turning, their speed less tied to their size.
class SnowFall : public BlackFall {
public:
    explicit SnowFall(float sizeSpeedFactor = 2.5f);

protected:
    void InitParams() override;
};

} // namespace lumbrix
