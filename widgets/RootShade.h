#pragma once

#include "engine/scene/SolidSprite.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// A solid colour over a rectangle of the root's logical size, in its parent's units: unlike a
// colour layer, which is sized from the window in pixels, it covers the same area at every canvas
// size and follows its parent's transform like any sprite.
class RootShade : public tarvel2d::SolidSprite {
public:
    // Spare on every side, so no edge shows while the root is scaled or rounded.
    static constexpr float Spare = 10.0f;

    // Covers (0, 0) to size in the parent's coordinates.
    RootShade(tarvel2d::Color color, tarvel2d::Vector2 size);

    // Keeps covering the same rectangle when the parent sits at offset from where the rectangle's
    // origin is (a sliding panel passes its own position).
    void Follow(tarvel2d::Vector2 parentOffset);

    tarvel2d::Vector2 CoveredSize() const { return size_; }

private:
    tarvel2d::Vector2 size_;
};

} // namespace lumbrix
