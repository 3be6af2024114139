#pragma once

#include "objects/eyes/MonsterEye.h"

namespace lumbrix {

// The fly's small eye: a short reach and a large pupil.
class FlyEye : public MonsterEye {
public:
    using MonsterEye::MonsterEye;

    float ViewRadius() const override { return 4.0f; }

protected:
    void CreateDefaultView() override;
};

} // namespace lumbrix
