#pragma once

#include "engine/util/Vector2.h"

namespace tarvel2d {
class Node;
}

namespace lumbrix {

// Small tween chains shared by the screens.
class Actions {
public:
    // count steps of duration / count on the node's own tweener: count − 1 random points within
    // offset of position (the scale pulsing around 1 + growth when scaleDiff is not 0), then back to
    // position with scale 1. count is at least 1.
    static void ShakeWithDurationPositionOffsetCountScaleDiff(tarvel2d::Node& node, float duration,
                                                              tarvel2d::Vector2 position, float offset,
                                                              int count, float scaleDiff);
};

} // namespace lumbrix
