#pragma once

#include "engine/util/Point.h"

namespace tarvel2d {

class IInputSource;
class TouchController;

// What input code (and the nodes that take input) reaches of the running game. The game base is
// it for its life.
class IInputServices {
public:
    virtual ~IInputServices() = default;

    // The controller's input source; null before Initialize.
    virtual IInputSource* InputSource() = 0;
    virtual bool InputEnabled() const = 0;
    virtual TouchController& Touches() = 0;
    // The configured cursor speed; 1 before Initialize.
    virtual float MouseSpeed() = 0;
    // The window: focused and not minimised, full screen, its client size. Only once InputSource is.
    virtual bool IsHostActive() = 0;
    virtual bool IsHostFullScreen() = 0;
    virtual Point HostClientSize() = 0;

    // The running game, or none.
    static IInputServices* Current() { return current_; }
    static void SetCurrent(IInputServices* services) { current_ = services; }

private:
    static inline IInputServices* current_ = nullptr;
};

} // namespace tarvel2d
