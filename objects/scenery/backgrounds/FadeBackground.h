#pragma once

#include "world/BackgroundBase.h"

namespace lumbrix {

// A veil over the level whose opacity sets the level's light power: during the intro it fades from
// opaque to nothing in 30 seconds, lighting the level up; otherwise it is never drawn.
class FadeBackground : public BackgroundBase {
public:
    FadeBackground(std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config,
                   LevelScene& game);

    void Update(float dt) override;

    float FadeValue() const { return fadeValue_; }

private:
    float fadeValue_ = 0.0f;
};

} // namespace lumbrix
