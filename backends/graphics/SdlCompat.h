#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

// What SDL2 lacks of the newer calls the host and devices are written against.
class SdlCompat {
public:
    // Asks SDL for the desktop's window systems only, unless the environment names a video driver:
    // otherwise, where the display cannot be reached, SDL goes on to its offscreen driver and the
    // game runs where nobody sees it. Tests and probes that want that driver name it
    // (SDL_VIDEODRIVER=offscreen).
    static void AskForWindowSystem();
    // Why SDL's video did not start, in one line: the display (and the driver, when one was named),
    // SDL's reason and what to do.
    static std::string VideoProblem(const std::string& reason);

    // Remembers the calling thread as SDL's main thread (called at program entry).
    static void RecordMainThread();
    // True on the recorded main thread; before any record, the first caller becomes it.
    static bool IsMainThread();

    // What the settle loop reads of a window, and how it waits one round (pump, then 10 ms).
    struct WindowProbe {
        std::function<uint32_t()> Flags;
        std::function<std::pair<int, int>()> Size;
        // The size a full-screen window covers; nullopt when it cannot be read.
        std::function<std::optional<std::pair<int, int>>()> DisplaySize;
        std::function<void()> PumpAndWait;
    };
    static WindowProbe ProbeOf(SDL_Window* window);
    // False on an X server without a window manager (as under Xvfb); true elsewhere.
    static bool HasWindowManager(SDL_Window* window);

    // Pumps events until the window's flags and size stop changing, at most about a second;
    // true when they settled. SDL2 sets the full-screen flag when it is asked, before the window
    // manager has resized the window, so a full-screen window also waits for its real size, but
    // only for FullScreenRounds: without a window manager it never covers the display.
    static bool SyncWindow(SDL_Window* window);
    static bool SyncWindow(const WindowProbe& window);
    static constexpr int SettleRounds = 100;
    static constexpr int FullScreenRounds = 20;

    // The event type that reports a window entering (code 1) or leaving (code 0) full screen;
    // registered with SDL on first use.
    static uint32_t FullScreenEventType();
    // After a window event: when the window's full-screen flag changed since last seen, pushes
    // the matching full-screen event.
    static void WatchFullScreen(const SDL_Event& event);
    // Starts watching a window from its current state.
    static void ForgetFullScreen(uint32_t windowId);

    // The instance id of the gamepad at a device index (SDL reports added pads by index), -1 if none.
    static int32_t GamepadIdAtDeviceIndex(int deviceIndex);
    // The instance ids of every connected gamepad.
    static std::vector<int32_t> ConnectedGamepads();
    // Opens the gamepad with that instance id, or null.
    static SDL_GameController* OpenGamepad(int32_t instanceId);

    // How many bits of colour the window's pixels have (its X visual's depth), 0 when unknown.
    static int ColourDepth(SDL_Window* window);

    // The window's size in drawable pixels: through its renderer, GL context or Vulkan surface
    // when it has one.
    static void WindowSizeInPixels(SDL_Window* window, int* width, int* height);
};

} // namespace lumbrix
