#pragma once

#include "engine/util/Vector2.h"

namespace tarvel2d {
class Node;
} // namespace tarvel2d

class b2Body;

namespace lumbrix {

// An axis-aligned box in the screen's pixels: what a node covers as drawn.
struct ScreenBox {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    // No point added yet.
    bool None = true;

    bool Empty() const { return None || Right <= Left || Top <= Bottom; }
    bool Intersects(const ScreenBox& other) const {
        return !Empty() && !other.Empty() && Left < other.Right && other.Left < Right && Bottom < other.Top &&
               other.Bottom < Top;
    }
    bool Inside(const ScreenBox& outer) const {
        return Left >= outer.Left && Right <= outer.Right && Bottom >= outer.Bottom && Top <= outer.Top;
    }
    void Add(tarvel2d::Vector2 point);
    void Add(const ScreenBox& other);

    // The sized nodes of the tree under node (itself included), as drawn now; hidden branches are
    // left out unless they are the node itself. Empty for a node off the stage.
    static ScreenBox Of(tarvel2d::Node& node);
    // A body's shapes on the screen, through the level's content node (which holds level pixels).
    static ScreenBox OfBody(const b2Body& body, tarvel2d::Node& content);
    // The root's screen.
    static ScreenBox Screen(const tarvel2d::Node& node);
    // The part of the root's screen the game's picture is drawn on: all of it up to 16:9, between
    // the black pillars on a wider one.
    static ScreenBox Picture(const tarvel2d::Node& node);
};

} // namespace lumbrix
