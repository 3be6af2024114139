#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>

class b2Body;

namespace lumbrix {

class LumbrixGame;

// One touch of a level's solution: a line of a .touches file, as levelrun replays it, and a level line
// of the program's input script. "F:X,Y:PHASE[:FINGER]" is a finger at a point in level pixels,
// "F:@ID:PHASE[:FINGER]" a finger on the body of the item ID, where "ID.tail" is the end of the tail of
// the balloon ID (unless a body has that very id). Frames and fingers count from 1.
struct SolutionTouch {
    int32_t Frame = 0;
    std::string Object;
    tarvel2d::Vector2 Point;
    std::string Phase;
    int32_t Finger = 1;

    // The forms, for messages.
    static constexpr const char* Forms = "F:X,Y:begin|move|end[:finger] or F:@id:begin|move|end[:finger]";

    // Phases begin, move and end, and tap (down, up a frame later) where taps is true; none when the
    // text is of no form.
    static std::optional<SolutionTouch> Parse(const std::string& text, bool taps = false);
    // A whole number of at least min, or none.
    static std::optional<int32_t> WholeNumber(const std::string& text, int32_t min);
    // "X,Y" of finite numbers, or none.
    static std::optional<tarvel2d::Vector2> PointOf(const std::string& text);

    // The body an id names: the item's body while it is in the world, or a balloon's tail end. Null
    // when there is none, with the reason in why when given.
    static b2Body* TouchBody(LumbrixGame& level, const std::string& id, std::string* why = nullptr);
    // The body made for an item id, while it is still in the world.
    static b2Body* ItemBody(LumbrixGame& level, const std::string& id);
};

} // namespace lumbrix
