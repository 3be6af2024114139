#pragma once

#include "engine/scene/Sprite.h"

namespace lumbrix {

class RadialQuad;

// A sprite drawn as a clock wipe (RadialQuad) up to its progress.
class RadialSprite : public tarvel2d::Sprite {
public:
    using Sprite::Sprite;

    // 0..1; stored in the quad.
    void SetProgress(float progress);
    float Progress();
    RadialQuad& Radial();

protected:
    std::unique_ptr<tarvel2d::IQuad> CreateQuad() override;
};

} // namespace lumbrix
