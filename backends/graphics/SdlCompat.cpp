/*
 * Wraps SDL2 with helpers for choosing the window system, wording video errors, tracking the main
 * thread, waiting for a window to settle, turning full-screen flag changes into events, and
 * finding gamepads. Two pieces of file-scope state are shared: the main thread's id, guarded by a
 * mutex, and a map from window id to its last seen full-screen flag, which WatchFullScreen and
 * ForgetFullScreen both use with no lock. ProbeOf packs a window's reads into a WindowProbe, and
 * SyncWindow polls that probe. On X11 builds, HasWindowManager and ColourDepth reach Xlib through
 * SDL's window-manager info; otherwise they give SDL-only answers.
 */
#include "backends/graphics/SdlCompat.h"

#include <SDL_syswm.h>
#include <SDL_vulkan.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace lumbrix {

namespace {

// Guards mainThread and mainThreadKnown, which RecordMainThread and IsMainThread can both write.
std::mutex mainThreadLock;
std::thread::id mainThread;
bool mainThreadKnown = false;

// Keyed by SDL window id; WatchFullScreen compares against this value, and ForgetFullScreen resets
// or drops it.
std::map<uint32_t, bool> seenFullScreen;

} // namespace

void SdlCompat::AskForWindowSystem() {
#if defined(__linux__)
    // Only those a display is named for: Wayland's library complains on the console when it looks for
    // a compositor that is not there.
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    // The lambda treats an empty variable as unset. DISPLAY=":0" with WAYLAND_DISPLAY="wayland-0"
    // gives "x11,wayland"; only WAYLAND_DISPLAY gives "wayland"; neither gives the fallback below.
    std::string systems = named("DISPLAY") ? "x11" : "";
    if (named("WAYLAND_DISPLAY"))
        systems += systems.empty() ? "wayland" : ",wayland";
    // At normal priority: SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, systems.empty() ? "x11,wayland" : systems.c_str());
#endif
}

std::string SdlCompat::VideoProblem(const std::string& reason) {
    auto named = [](const char* variable) -> std::string {
        const char* value = std::getenv(variable);
        return value != nullptr ? value : "";
    };
    std::string where;
    // An unset and an empty variable read the same here; DISPLAY=":1" alone gives "the X display
    // ':1'".
    if (!named("DISPLAY").empty())
        where = "the X display '" + named("DISPLAY") + "'";
    if (!named("WAYLAND_DISPLAY").empty())
        where += (where.empty() ? "" : " or ") + std::string("the Wayland display '") + named("WAYLAND_DISPLAY") + "'";
    if (where.empty())
        where = "any display";
    if (!named("SDL_VIDEODRIVER").empty())
        where += " with SDL's video driver '" + named("SDL_VIDEODRIVER") + "'";
    return "Cannot open the game's window on " + where + " (SDL: " + reason +
           "): start it in a desktop session, or under xvfb-run -a.";
}

void SdlCompat::RecordMainThread() {
    std::lock_guard lock(mainThreadLock);
    mainThread = std::this_thread::get_id();
    mainThreadKnown = true;
}

bool SdlCompat::IsMainThread() {
    std::lock_guard lock(mainThreadLock);
    // When RecordMainThread was never called, the first caller is recorded and is then the main
    // thread for every later call.
    if (!mainThreadKnown) {
        mainThread = std::this_thread::get_id();
        mainThreadKnown = true;
    }
    return mainThread == std::this_thread::get_id();
}

bool SdlCompat::HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the compiled SDL version in info.version before the call.
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        ::Display* display = info.info.x11.display;
        // A window manager that follows the desktop conventions names itself on the root window.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        // With only_if_exists set to True, XInternAtom returns None when no client has created
        // that atom, so no window manager can have announced itself.
        if (check == None) {
            return false;
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads one item from offset 0 of the root window's property without deleting it; it
        // counts only as a single value of type WINDOW.
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                              XA_WINDOW, &type, &format, &items, &after, &data);
        const bool found = status == Success && type == XA_WINDOW && items == 1;
        // Freed whenever Xlib handed back a buffer, whatever the result of the check.
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }
#endif
    (void)window;
    // A null window, a non-X11 subsystem or a build without X11 all count as managed.
    return true;
}

int SdlCompat::ColourDepth(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        // SDL knows no pixel format for the few-colour visuals.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0)
            return attributes.depth;
        // XGetWindowAttributes returns 0 on failure, so the depth is reported as unknown.
        return 0;
    }
#endif
    // Away from X11, the bits per pixel of the pixel format that SDL reports for the window.
    return window != nullptr ? static_cast<int>(SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(window))) : 0;
}

SdlCompat::WindowProbe SdlCompat::ProbeOf(SDL_Window* window) {
    WindowProbe probe;
    // Without a window manager (a bare X server) nothing makes a full-screen window cover the
    // display, so there is no size to wait for.
    const bool managed = HasWindowManager(window);
    // Each lambda holds the raw window pointer, so the probe must not be used after the window is
    // destroyed.
    probe.Flags = [window] { return SDL_GetWindowFlags(window); };
    probe.Size = [window] {
        std::pair<int, int> size{0, 0};
        SDL_GetWindowSize(window, &size.first, &size.second);
        return size;
    };
    // managed is evaluated once, when the probe is built; a window manager that starts later is
    // not seen by this probe.
    probe.DisplaySize = [window, managed]() -> std::optional<std::pair<int, int>> {
        if (!managed) {
            return std::nullopt;
        }
        SDL_Rect bounds{};
        int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
            return std::nullopt;
        }
        return std::pair<int, int>{bounds.w, bounds.h};
    };
    probe.PumpAndWait = [] {
        SDL_PumpEvents();
        SDL_Delay(10);
    };
    return probe;
}

bool SdlCompat::SyncWindow(SDL_Window* window) {
    if (window == nullptr) {
        return false;
    }
    return SyncWindow(ProbeOf(window));
}

bool SdlCompat::SyncWindow(const WindowProbe& window) {
    uint32_t lastFlags = window.Flags();
    std::pair<int, int> lastSize = window.Size();
    int stableRounds = 0;
    // The window manager answers asynchronously; three quiet rounds in a row count as settled.
    for (int round = 1; round <= SettleRounds; ++round) {
        window.PumpAndWait();
        uint32_t flags = window.Flags();
        std::pair<int, int> size = window.Size();
        // A full-screen window has settled once it covers its display, or once the short wait
        // for that is over.
        bool coversDisplay = true;
        // The cover check applies only in rounds 1 to FullScreenRounds-1, so from round 20 a
        // full-screen window settles on stability alone. An unreadable display size also counts as
        // covering.
        if ((flags & SDL_WINDOW_FULLSCREEN) != 0 && round < FullScreenRounds) {
            std::optional<std::pair<int, int>> display = window.DisplaySize();
            coversDisplay = !display || size == *display;
        }
        // If flags and size match the baseline in rounds 1, 2 and 3, the function returns at round
        // 3, about 30 ms in. Any change resets the count and becomes the new baseline. Stable
        // rounds keep counting while the window does not cover its display, so once round 20 is
        // reached it returns at the first stable round.
        if (flags == lastFlags && size == lastSize) {
            if (++stableRounds >= 3 && coversDisplay) {
                return true;
            }
        } else {
            stableRounds = 0;
            lastFlags = flags;
            lastSize = size;
        }
    }
    // Not settled within SettleRounds (100) rounds, each a pump plus 10 ms.
    return false;
}

uint32_t SdlCompat::FullScreenEventType() {
    // 0 means the type is not registered yet; once stored, every later call returns the same type.
    static std::atomic<uint32_t> type{0};
    uint32_t current = type.load();
    if (current == 0) {
        current = SDL_RegisterEvents(1);
        type.store(current);
    }
    return current;
}

void SdlCompat::WatchFullScreen(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
    if (window == nullptr) {
        return;
    }
    bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    auto seen = seenFullScreen.find(event.window.windowID);
    // The first event for a window only records its state, so a window that starts in full screen
    // pushes no "entered" event.
    if (seen == seenFullScreen.end()) {
        seenFullScreen[event.window.windowID] = fullScreen;
        return;
    }
    if (seen->second == fullScreen) {
        return;
    }
    seen->second = fullScreen;
    SDL_Event changed{};
    changed.type = FullScreenEventType();
    changed.user.windowID = event.window.windowID;
    changed.user.code = fullScreen ? 1 : 0;
    // The event goes into SDL's queue and is seen on a later poll, after the window event that
    // caused it.
    SDL_PushEvent(&changed);
}

// When the window is gone its entry is dropped. Otherwise the current flag becomes the baseline,
// so a change made before this call pushes no event.
void SdlCompat::ForgetFullScreen(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        seenFullScreen.erase(windowId);
        return;
    }
    seenFullScreen[windowId] = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int32_t SdlCompat::GamepadIdAtDeviceIndex(int deviceIndex) {
    // SDL returns -1 for an index with no device.
    return SDL_JoystickGetDeviceInstanceID(deviceIndex);
}

std::vector<int32_t> SdlCompat::ConnectedGamepads() {
    std::vector<int32_t> ids;
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // Joysticks without a game-controller mapping are skipped, and so are negative ids, such
        // as a pad removed between the count and the query.
        if (SDL_IsGameController(index)) {
            int32_t id = SDL_JoystickGetDeviceInstanceID(index);
            if (id >= 0) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

SDL_GameController* SdlCompat::OpenGamepad(int32_t instanceId) {
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // SDL opens pads by device index, so the indices are scanned for the instance id; a pad
        // that is no longer present gives null.
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId && SDL_IsGameController(index)) {
            return SDL_GameControllerOpen(index);
        }
    }
    return nullptr;
}

void SdlCompat::WindowSizeInPixels(SDL_Window* window, int* width, int* height) {
    *width = 0;
    *height = 0;
    // The renderer's output size comes first. If there is no renderer or that call fails, the GL
    // drawable, then the Vulkan drawable, then the window size in screen coordinates is used; the
    // last can be smaller than the pixel size on high-DPI displays.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        if (SDL_GetRendererOutputSize(renderer, width, height) == 0) {
            return;
        }
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0) {
        SDL_GL_GetDrawableSize(window, width, height);
        return;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_VULKAN) != 0) {
        SDL_Vulkan_GetDrawableSize(window, width, height);
        return;
    }
    SDL_GetWindowSize(window, width, height);
}

} // namespace lumbrix
