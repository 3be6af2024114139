#pragma once

#include "engine/input/CursorPoint.h"
#include "engine/input/TouchPoint.h"
#include "engine/util/Vector2.h"

#include <optional>
#include <vector>

namespace tarvel2d {

class IInputSource;

// Gathers the frame's cursor points from the game's input source: the fingers, then one point
// per held mouse button.
class CursorPointsFiller {
public:
    // Appends this frame's points; nothing before the game has an input source.
    static void FillPoints(std::vector<CursorPoint>& points);
    static void FillPoints(std::vector<CursorPoint>& points, IInputSource& input);
    // Scales cursor movement by the configured mouse speed (unchanged at 1).
    static Vector2 AdjustMouseSpeed(Vector2 position);
    // Forgets the last adjusted position (tests).
    static void Reset();

private:
    static std::vector<TouchPoint>& Touches();
    static std::optional<Vector2>& LastPosition();
};

} // namespace tarvel2d
