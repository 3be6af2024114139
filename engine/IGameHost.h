#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Point.h"

#include <cstdint>

namespace tarvel2d {

// The window as the engine sees it; the desktop platform implements it.
class IGameHost {
public:
    virtual ~IGameHost() = default;

    // The back-buffer size in logical pixels, fixed for the life of the window.
    virtual Point ClientSize() const = 0;
    // The window has input focus and is not minimised.
    virtual bool IsActive() const = 0;
    virtual void SetIsMouseVisible(bool visible) = 0;
    // The wished frame time in 100-nanosecond ticks.
    virtual void SetTargetElapsedTime(int64_t ticks) = 0;
    // The requested full-screen state, applied by ApplyGraphicsChanges.
    virtual bool IsFullScreen() const = 0;
    virtual void SetIsFullScreen(bool fullScreen) = 0;
    virtual void ApplyGraphicsChanges() = 0;
    // Raised after the window's letterbox changed.
    virtual void AddClientSizeChanged(const Action& handler) = 0;
    virtual void RemoveClientSizeChanged(const Action& handler) = 0;
    // Raised with the new value when IsActive changes.
    virtual void AddActiveChanged(const Callback<bool>& handler) = 0;
};

} // namespace tarvel2d
