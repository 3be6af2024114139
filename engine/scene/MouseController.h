#pragma once

#include "engine/input/IMouseOverNode.h"
#include "engine/input/MouseSnapshot.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class IInputSource;

// Tracks the cursor for the whole process: button edges, wheel changes, and mouse-over and
// mouse-out of the registered nodes. The game base updates it after the scheduler.
class MouseController {
public:
    // Reads the game's mouse; on the first call ever only the wheel baseline is taken before the
    // input and window checks.
    static void Update(float seconds = 0.0f);
    static Vector2 CursorPosition();

    // ArgumentException for a node already registered.
    static void AddMouseOverNode(IMouseOverNode& node);
    // Takes the node out without a MouseOut; KeyNotFoundException for an unregistered node.
    static void RemoveMouseOverNode(IMouseOverNode& node);
    static bool IsMouseOverNode(const IMouseOverNode& node);
    static bool IsUnderCursor(const IMouseOverNode& node);

    static EventSender<>& LeftButtonDown();
    static EventSender<>& LeftButtonUp();
    static EventSender<>& MiddleButtonDown();
    static EventSender<>& MiddleButtonUp();
    static EventSender<>& RightButtonDown();
    static EventSender<>& RightButtonUp();
    // The wheel's change since the previous update (120 per notch).
    static EventSender<int>& Wheel();

    // Forgets every state, node and listener (tests).
    static void Reset();

private:
    static void Process(const MouseSnapshot& mouse);
    static void ProcessMouseOver();
    static void ProcessList(bool under);
    static void DispatchScroll(int wheel);
    static void ProcessButton(bool now, bool& state, EventSender<>& down, EventSender<>& up);
};

} // namespace tarvel2d
