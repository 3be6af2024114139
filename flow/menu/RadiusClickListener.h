#pragma once

#include "flow/menu/ClickListener.h"

#include <memory>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

// A click listener over a round target: a touch must begin and stay within Radius of the target's
// origin, and the target must be visible when it ends.
class RadiusClickListener : public ClickListener {
public:
    using ClickListener::ClickListener;

    std::weak_ptr<tarvel2d::Node> Target;
    float Radius = 0.0f;

    // False when the target is not on stage.
    bool SpriteContainsPoint(tarvel2d::Touch& touch) const;

protected:
    bool Accepts(tarvel2d::Touch& touch) override { return SpriteContainsPoint(touch); }
    bool KeepsAfterMove(tarvel2d::Touch& touch, tarvel2d::Vector2 start) override;
    bool MayClick() const override;
};

} // namespace lumbrix
