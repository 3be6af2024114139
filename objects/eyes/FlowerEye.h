#pragma once

#include "objects/eyes/MonsterEye.h"

namespace lumbrix {

// The flower's eye: the whole eye leans after its pupil, twice the pupil's offset from its place.
class FlowerEye : public MonsterEye {
public:
    using MonsterEye::MonsterEye;

    // Places the eye and remembers the place.
    void SetPosition(tarvel2d::Vector2 position) override;
    void Update(float dt) override;

    tarvel2d::Vector2 BasePosition() const { return basePosition_; }

private:
    tarvel2d::Vector2 basePosition_;
};

} // namespace lumbrix
