#pragma once

#include "objects/scenery/backgrounds/MoveBackground.h"

namespace lumbrix {

// A moving picture that turns clockwise, Speed degrees per thirtieth of a second. The factory
// gives it half of the item's "speed".
class RotatableBackground : public MoveBackground {
public:
    RotatableBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                        LevelScene& game, float speed);

    void Update(float dt) override;

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

private:
    float speed_;
};

} // namespace lumbrix
