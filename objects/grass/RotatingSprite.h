#pragma once

#include "engine/scene/Sprite.h"

#include <memory>

namespace lumbrix {

// A sprite that turns at a steady rate while its owner updates it.
class RotatingSprite : public tarvel2d::Sprite {
public:
    RotatingSprite() = default;
    explicit RotatingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data);

    // Turns by RotationSpeed × dt degrees.
    void Update(float dt) override;

    // Degrees per second.
    float RotationSpeed() const { return rotationSpeed_; }
    void SetRotationSpeed(float degreesPerSecond) { rotationSpeed_ = degreesPerSecond; }

private:
    float rotationSpeed_ = 0.0f;
};

} // namespace lumbrix
