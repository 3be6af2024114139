/*
 * Sets and tweens the level content node's scale and position. Rest places the node at once for a
 * level size and chapter, scales and moves the background layer behind it, and returns the visible
 * rectangle in physics units. ZoomToScaleTime and ZoomOnFinish both go through
 * ZoomToScaleRightTopLeftBottomTime, which clamps the target position into the given bounds and
 * tweens position and scale on the content node's tweener.
 */
#include "level/LevelCamera.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "config/ScreenConstants.h"
#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/TweenObject.h"

#include <algorithm>

namespace lumbrix {

using namespace tarvel2d;

RectangleFloat LevelCamera::Rest(Vector2 levelSize, float builderHeight, float unit, int32_t chapterIndex,
                                 Node& backgroundLayer) {
    const float width = levelSize.X;
    const float height = levelSize.Y;
    const Vector2 root = LumbrixConfig::RootSize();
    // The level's width fills the root, and the new-friend chapter also caps the scale by height:
    // root 960×640 and level 1920×1920 give min(0.5, 0.333) = 0.333, with x = (960 − 640) / 2 =
    // 160.
    float s = root.X / width;
    if (chapterIndex == Chapters::NewFriend)
        s = std::min(s, root.Y / height);
    content_.SetScaleVec({s, s});
    const float x = chapterIndex == Chapters::NewFriend ? (root.X - s * width) / 2.0f : 0.0f;
    // The level's bottom sits on the root's bottom, so a level taller than the root once scaled
    // gives a negative y.
    const float y = root.Y - s * height;
    content_.SetPosition({x, y});
    // y0 is that offset in unscaled level pixels, the strip above the level that shows on screen;
    // it is 0 when s is not positive.
    const float y0 = s > 0.0f ? y / s : 0.0f;

    if (chapterIndex != Chapters::NewFriend) {
        // The background scales by whichever needs more: the level's width against 960, or the
        // builder's height plus the strip against 640.
        const float t = std::max(width / 960.0f, (builderHeight + y0) / 640.0f);
        backgroundLayer.SetScaleVec({t, t});
        backgroundLayer.SetPosition({0.0f, -y0});
    } else {
        backgroundLayer.SetScaleVec({1.0f, 1.0f});
        backgroundLayer.SetPosition({0.0f, 0.0f});
    }
    // The rectangle starts y0 before 0 and is y0 taller than the level, then is converted to
    // physics units by unit.
    return RectangleFloat(0.0f, -y0, width, height + y0) * unit;
}

void LevelCamera::ZoomToScaleTime(Vector2 point, float scale, float time) {
    // The position may range from ScreenSize × (1 − scale) up to 0; for example, scale 2 on a
    // 960-wide screen lets x run from −960 to 0.
    ZoomToScaleRightTopLeftBottomTime(point, scale, {0.0f, 0.0f}, ScreenConstants::ScreenSize * (1.0f - scale), time,
                                      EaseFunction(&Cubic::EaseInOut));
}

void LevelCamera::ZoomToScaleRightTopLeftBottomTime(Vector2 point, float scale, Vector2 rightTop, Vector2 leftBottom,
                                                    float time, EaseFunction easing) {
    // This is the position that brings the scaled point to the screen's centre; the clamp then
    // applies max before min, so rightTop wins when the bounds cross.
    Vector2 target = ScreenConstants::ScreenSize / 2.0f - point * scale;
    target.X = std::min(std::max(target.X, leftBottom.X), rightTop.X);
    target.Y = std::min(std::max(target.Y, leftBottom.Y), rightTop.Y);
    content_.GetTweener()
        .Start(time)
        .Tween(NodeValues::Position, target, easing)
        .Tween(NodeValues::ScaleVec, content_.ScaleVec() * scale, easing);
}

void LevelCamera::ZoomOnFinish(Vector2 position) {
    const Vector2 root = LumbrixConfig::RootSize();
    // The content covers the root across at rest, from x0 (beyond the level's own width where its
    // whole size is fitted, its backgrounds reach the root's sides): zoomed, it still must.
    const float zoom = 1.2f;
    // x0 is the rest offset, which is nonzero only in the new-friend chapter; both bounds scale it
    // by the zoom so the root's sides stay covered. The empty easing argument leaves the tween
    // without an easing function.
    const float x0 = content_.X();
    ZoomToScaleRightTopLeftBottomTime(position * content_.ScaleX(), zoom, {zoom * x0, 125.0f},
                                      {root.X - zoom * (root.X - x0), -0.2f * root.Y - 125.0f}, 0.8f, {});
}

} // namespace lumbrix
