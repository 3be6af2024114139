#pragma once

#include "objects/scenery/backgrounds/MoveBackground.h"

namespace lumbrix {

// The intro's sun: while it rises the level's decorative flies fade out, 0.4 of 255 a frame.
// Without the intro the flies are off from the start.
class SunBackground : public MoveBackground {
public:
    SunBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config, LevelScene& game);

    void Update(float dt) override;

    float SunValue() const { return sunValue_; }

private:
    float sunValue_ = 0.0f;
};

} // namespace lumbrix
