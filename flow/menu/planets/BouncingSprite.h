#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/effects/CosChanger.h"

#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

// A spring that squashes and stretches on the spot; it reports each time it is at its narrowest
// and tallest.
class BouncingSprite : public tarvel2d::Sprite {
public:
    explicit BouncingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data);
    // The sprite of that content path (an empty one when the pack lacks it).
    static std::shared_ptr<BouncingSprite> Create(const std::string& name);

    void Update(float dt) override;
    // Also makes x the base scale of the squash.
    void SetScaleVec(tarvel2d::Vector2 v) override;

    float BaseScale() const { return baseScale_; }
    tarvel2d::CosChanger& Bounce() { return bounce_; }
    void SetMaxBounceEvent(std::function<void(BouncingSprite&)> event) { maxBounceEvent_ = std::move(event); }

private:
    tarvel2d::CosChanger bounce_;
    std::function<void(BouncingSprite&)> maxBounceEvent_;
    float baseScale_ = 1.0f;
    bool wasMax_ = false;
};

} // namespace lumbrix
