/*
 * Reads and writes the window's four settings keys through IWindowSettings.
 */
#include "platform/host/WindowPreferences.h"

namespace lumbrix {

SavedWindow WindowPreferences::Read(const IWindowSettings& settings) {
    SavedWindow saved;
    // Missing size keys read as 0, which ClampSide turns into 80 % of the display.
    saved.Placement = WindowPlacement(settings.GetInt(WidthKey, 0), settings.GetInt(HeightKey, 0),
                                      settings.GetBool(MaximizedKey, false));
    saved.FullScreen = settings.GetBool(FullScreenKey, true);
    return saved;
}

void WindowPreferences::Save(IWindowSettings& settings, const WindowPlacement& placement, bool fullScreen) {
    bool allPresent = settings.Contains(WidthKey) && settings.Contains(HeightKey) &&
                      settings.Contains(MaximizedKey) && settings.Contains(FullScreenKey);
    // The keys are written and a save requested only when a key is missing or any value differs,
    // so repeated calls after window events cause no saves.
    if (allPresent && settings.GetInt(WidthKey, 0) == placement.Width() &&
        settings.GetInt(HeightKey, 0) == placement.Height() &&
        settings.GetBool(MaximizedKey, false) == placement.Maximized() &&
        settings.GetBool(FullScreenKey, false) == fullScreen) {
        return;
    }
    settings.SetInt(WidthKey, placement.Width());
    settings.SetInt(HeightKey, placement.Height());
    settings.SetBool(MaximizedKey, placement.Maximized());
    settings.SetBool(FullScreenKey, fullScreen);
    settings.RequestSave();
}

} // namespace lumbrix
