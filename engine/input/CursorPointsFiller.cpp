/*
 * Reads the mouse and the touches from the game's input source and appends them as cursor points:
 * fingers first, then one point per held button at the speed-adjusted cursor. The touch list and
 * the last adjusted cursor are function statics shared by every call, and Reset clears both.
 */
#include "engine/input/CursorPointsFiller.h"

#include "engine/input/IInputServices.h"
#include "engine/input/IInputSource.h"
#include "engine/input/Touch.h"

#include <cmath>

namespace tarvel2d {

std::vector<TouchPoint>& CursorPointsFiller::Touches() {
    static std::vector<TouchPoint> touches = [] {
        std::vector<TouchPoint> list;
        list.reserve(16);
        return list;
    }();
    return touches;
}

std::optional<Vector2>& CursorPointsFiller::LastPosition() {
    static std::optional<Vector2> last;
    return last;
}

void CursorPointsFiller::Reset() {
    LastPosition().reset();
    Touches().clear();
}

void CursorPointsFiller::FillPoints(std::vector<CursorPoint>& points) {
    IInputServices* game = IInputServices::Current();
    IInputSource* input = game != nullptr ? game->InputSource() : nullptr;
    // With no game or no input source yet, the list is left as it is.
    if (input == nullptr) {
        return;
    }
    FillPoints(points, *input);
}

void CursorPointsFiller::FillPoints(std::vector<CursorPoint>& points, IInputSource& input) {
    const MouseSnapshot mouse = input.GetMouse();
    const Vector2 cursor = AdjustMouseSpeed(mouse.Position);

    std::vector<TouchPoint>& touches = Touches();
    input.GetTouches(touches);
    // The platform may report a finger as the mouse too; that finger stands for the left button.
    bool fingerAtMouse = false;
    for (const TouchPoint& touch : touches) {
        points.push_back({touch.Position, touch.Id, Touch::FingerKind});
        // The finger is compared with the raw mouse position, not the speed-adjusted cursor.
        if (touch.Position == mouse.Position) {
            fingerAtMouse = true;
        }
    }
    // Otherwise a finger the platform also reports as the mouse would appear twice, as a finger
    // and as the left button.
    if (mouse.Left && !fingerAtMouse) {
        points.push_back({cursor, -1, Touch::LeftButtonKind});
    }
    if (mouse.Right) {
        points.push_back({cursor, -2, Touch::RightButtonKind});
    }
    if (mouse.Middle) {
        points.push_back({cursor, -3, Touch::MiddleButtonKind});
    }
}

Vector2 CursorPointsFiller::AdjustMouseSpeed(Vector2 position) {
    IInputServices* game = IInputServices::Current();
    const float factor = game != nullptr ? game->MouseSpeed() : 1.0f;
    // A factor within 0.05 of 1, such as 0.96, counts as 1: the position passes through and the
    // stored last position is not updated.
    if (std::abs(factor - 1.0f) < 0.05f) {
        return position;
    }
    std::optional<Vector2>& last = LastPosition();
    IInputSource* input = game->InputSource();
    // Scaling needs a previous position and full screen; otherwise the raw position is only
    // stored.
    if (last && input != nullptr && game->IsHostFullScreen()) {
        const Vector2 d = position - *last;
        // Moves of 2 or less stay unscaled. With factor 2, a move from (100,100) to (110,100)
        // becomes (120,100), and the system cursor is moved there, truncated to whole pixels.
        if (d.Length() > 2.0f) {
            position = *last + d * factor;
            input->SetMousePosition(static_cast<int32_t>(std::trunc(position.X)),
                                    static_cast<int32_t>(std::trunc(position.Y)));
        }
    }
    last = position;
    return position;
}

} // namespace tarvel2d
