#pragma once

#include "platform/host/IWindowSettings.h"
#include "platform/host/WindowPlacement.h"

namespace lumbrix {

struct SavedWindow {
    WindowPlacement Placement;
    bool FullScreen = true;
};

// The window's four keys in the settings file.
class WindowPreferences {
public:
    static constexpr const char* WidthKey = "PREFS_WINDOW_WIDTH";
    static constexpr const char* HeightKey = "PREFS_WINDOW_HEIGHT";
    static constexpr const char* MaximizedKey = "PREFS_WINDOW_MAXIMIZED";
    static constexpr const char* FullScreenKey = "PREFS_WINDOW_FULLSCREEN";

    // A first run has no keys and therefore opens full screen.
    static SavedWindow Read(const IWindowSettings& settings);
    // Writes all four keys and requests a save, unless they already hold these values.
    static void Save(IWindowSettings& settings, const WindowPlacement& placement, bool fullScreen);
};

} // namespace lumbrix
