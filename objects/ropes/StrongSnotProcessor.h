#pragma once

#include "objects/ropes/SnotProcessor.h"

namespace lumbrix {

// Builds a "strongSnot": short parts on revolute joints, heavier towards the start, hung from a
// heavy start body.
class StrongSnotProcessor : public SnotProcessor {
public:
    using SnotProcessor::SnotProcessor;

protected:
    float GetStartDensity() override { return 10.0f; }
    float LinearDamping() override { return 0.0f; }
    float GetDensityTotal(int index, int total) override;
    JointHandle JoinBodiesEndBodyStartEndIndexTotal(b2Body* previous, b2Body* part, tarvel2d::Vector2 start,
                                                    tarvel2d::Vector2 end, int index, int total) override;
};

} // namespace lumbrix
