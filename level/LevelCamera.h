#pragma once

#include "engine/tween/EaseFunction.h"
#include "engine/util/RectangleFloat.h"
#include "engine/util/Vector2.h"

#include <cstdint>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

// The running level's camera: the content node's scale and position. At rest the level's width
// fills the root (the new-friend chapter fits the whole level, centred) with its bottom edge on the
// root's bottom; moves are tweens of the content node.
class LevelCamera {
public:
    // The content node belongs to the level, which outlives this.
    explicit LevelCamera(tarvel2d::Node& content) : content_(content) {}

    // Puts the camera at rest over a level of levelSize pixels (builderHeight: the builder's level
    // height) and fits the background layer behind it. Returns the visible part in physics units.
    tarvel2d::RectangleFloat Rest(tarvel2d::Vector2 levelSize, float builderHeight, float unit, int32_t chapterIndex,
                                  tarvel2d::Node& backgroundLayer);
    // Zooms by scale around point (pixels) over time, the content kept between the screen's edges.
    void ZoomToScaleTime(tarvel2d::Vector2 point, float scale, float time);
    // The same within the given bounds of the content's position.
    void ZoomToScaleRightTopLeftBottomTime(tarvel2d::Vector2 point, float scale, tarvel2d::Vector2 rightTop,
                                           tarvel2d::Vector2 leftBottom, float time, tarvel2d::EaseFunction easing);
    // The level is won with the hero at position (pixels): a zoom toward it that still covers the root.
    void ZoomOnFinish(tarvel2d::Vector2 position);

private:
    tarvel2d::Node& content_;
};

} // namespace lumbrix
