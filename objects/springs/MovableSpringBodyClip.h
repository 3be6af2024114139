#pragma once

#include "engine/util/Vector2.h"
#include "objects/springs/DynamicSpringBodyClip.h"

#include <memory>

namespace lumbrix {

class DragableBodyClip;

// A spring riding on a draggable block. At its first update it finds the block within 100 pixels
// and becomes kinematic; from then on it keeps its offset to the block whenever the block moves
// (not when it turns). Without a block it logs a warning once and stays where it is.
class MovableSpringBodyClip : public DynamicSpringBodyClip {
public:
    using DynamicSpringBodyClip::DynamicSpringBodyClip;

    // Physics units: half the side of the box searched for the block (100 pixels).
    static constexpr float BaseReach = 3.3333333f;

    void Update(float dt) override;

    // The block, or none (not found, not searched yet, or gone).
    std::shared_ptr<DragableBodyClip> Base() const { return base_.lock(); }
    bool BaseSearched() const { return baseSearched_; }
    tarvel2d::Vector2 Offset() const { return offset_; }
    tarvel2d::Vector2 BaseLastPosition() const { return baseLastPosition_; }

private:
    void FindBase();

    std::weak_ptr<DragableBodyClip> base_;
    tarvel2d::Vector2 offset_;
    tarvel2d::Vector2 baseLastPosition_;
    bool baseSearched_ = false;
};

} // namespace lumbrix
