#pragma once

#include "objects/ropes/LongNeckSprite.h"

#include <memory>

namespace lumbrix {

class SpikesFlowerBodyClip;

// The flower's stem: from the eye at the head down to the base and the root, in the flower's back
// node (pixels, scaled by the flower's vertical scale).
class SpikesFlowerSprite : public LongNeckSprite {
public:
    SpikesFlowerSprite(const std::shared_ptr<SpikesFlowerBodyClip>& flower, float scale);

    float Scale() const { return scale_; }
    tarvel2d::Vector2 BottomRight() const { return tarvel2d::Vector2(6.0f, -32.0f) * scale_; }
    tarvel2d::Vector2 BottomLeft() const { return tarvel2d::Vector2(-6.0f, -32.0f) * scale_; }
    tarvel2d::Vector2 BaseLeft() const { return tarvel2d::Vector2(-3.0f, 0.0f) * scale_; }
    tarvel2d::Vector2 BaseRight() const { return tarvel2d::Vector2(3.0f, 0.0f) * scale_; }

    // The pairs, in order: across the eye, across the base, across the root.
    void GetPairs(std::vector<NeckPair>& pairs) override;

private:
    std::weak_ptr<SpikesFlowerBodyClip> flower_;
    float scale_;
};

} // namespace lumbrix
