#pragma once

#include "flow/menu/planets/PlanetEye.h"

namespace lumbrix {

// The small monster eye on a planet's rope creature; it glances all round.
class PlanetSnotEye : public PlanetEye {
public:
    using PlanetEye::PlanetEye;

    const std::vector<EyeAnimation>& Animations() const override { return MonsterEye::Animations(); }
    float ViewRadius() const override { return 7.0f; }

protected:
    void CreateDefaultView() override;
    float Spread() const override;
};

} // namespace lumbrix
