#pragma once

#include "objects/scenery/backgrounds/RotatableBackground.h"

namespace lumbrix {

// A picture turning 6 degrees a second that also circles a point 40 pixels to the right of where
// it was placed, twice as fast as it turns. Its item must name a "speed", which is not used.
class RadiusRotatableBackground : public RotatableBackground {
public:
    RadiusRotatableBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                              LevelScene& game);

    void Update(float dt) override;

    float Radius() const { return radius_; }
    tarvel2d::Vector2 Centre() const { return centre_; }

private:
    float radius_ = 40.0f;
    tarvel2d::Vector2 centre_;
};

} // namespace lumbrix
