/*
 * Drives one SDL window for the game host. The constructor reads the saved placement, shows the
 * window fitted to the display (full screen when saved so), fixes the back buffer size once from
 * the desktop mode, and builds a FullScreenState over three lambdas that query, switch and sync
 * the window. The caller feeds every SDL event to HandleEvent. Window, full screen and shortcut
 * events update the placement saved in settings, rebuild the letterbox that maps the fixed back
 * buffer into the window, and notify the registered handlers. DetachWindow and AttachWindow swap
 * the SDL window while the requested full screen state, placement and handlers stay.
 */
#include "platform/host/SdlGameHost.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/SdlCompat.h"
#include "platform/host/SdlInputState.h"
#include "platform/host/WindowFlags.h"
#include "platform/host/WindowPreferences.h"

#include <string>
#include <vector>

namespace lumbrix {

using tarvel2d::Vector2;

namespace {

// X11 and the offscreen driver report no pixel density in this SDL: one pixel per point.
constexpr float DisplayPixelDensity = 1.0f;

// Uses the client size for all three sizes. The constructor sets this before RefreshLetterbox,
// which keeps it when the window reports a zero size.
tarvel2d::Letterbox SquareLetterbox(PixelSize size) {
    Vector2 side(static_cast<float>(size.Width), static_cast<float>(size.Height));
    return tarvel2d::Letterbox(side, side, side);
}

} // namespace

SdlGameHost::SdlGameHost(SDL_Window* window, IWindowSettings& settings)
    : settings_(settings), window_(window), letterbox_(Vector2(1, 1), Vector2(1, 1), Vector2(1, 1)) {
    // A null window is refused before any SDL call can use it; the letterbox set from 1x1 sizes
    // above is replaced before the constructor returns.
    if (window == nullptr) {
        throw tarvel2d::ArgumentNullException("window");
    }
    isMouseVisible_ = true;
    windowId_ = SDL_GetWindowID(window_);

    // Reveal clamps placement_ to the display, so it must be set first; a first run with no saved
    // size gets 80 % of the usable area from ClampSide.
    SavedWindow saved = WindowPreferences::Read(settings_);
    placement_ = saved.Placement;
    Reveal(saved.FullScreen);

    int pixelW = 0;
    int pixelH = 0;
    SdlCompat::WindowSizeInPixels(window_, &pixelW, &pixelH);
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0) {
        throw tarvel2d::InvalidOperationException(std::string("SDL could not read the display mode: ") +
                                                  SDL_GetError());
    }
    // The window's pixel size is passed only when it came up full screen; a windowed start passes
    // zeros and leaves CanvasSize::Choose with the desktop mode and density.
    bool fullNow = WindowIsFullScreen();
    clientSize_ =
        CanvasSize::Choose(fullNow ? pixelW : 0, fullNow ? pixelH : 0, mode.w, mode.h, DisplayPixelDensity);
    // Stays equal to clientSize_ until SetRequestedClientSize changes it; ApplyGraphicsChanges
    // throws while the two differ.
    requestedClientSize_ = clientSize_;

    // The lambdas capture this, which is why the host cannot be copied; switching uses desktop
    // full screen, so the display mode is not changed.
    fullScreen_ = std::make_unique<FullScreenState>(
        [this] { return WindowIsFullScreen(); },
        [this](bool on) {
            return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
        },
        [this] { return SdlCompat::SyncWindow(window_); });
    // The request starts from what the window really is after Reveal, not from the saved
    // preference, so a switch that did not take is not reported as full screen.
    fullScreen_->SetRequested(fullNow);
    SdlCompat::ForgetFullScreen(windowId_);

    isActive_ = HasFocus();
    // The square letterbox stands until RefreshLetterbox finds positive point and pixel sizes.
    letterbox_ = SquareLetterbox(clientSize_);
    RefreshLetterbox();
}

void SdlGameHost::RequireWindow() const {
    if (window_ == nullptr) {
        throw tarvel2d::InvalidOperationException("The window is detached.");
    }
}

// Every display query goes through this index; a window SDL cannot place on a display throws with
// SDL's message.
int SdlGameHost::DisplayIndex() const {
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    return index;
}

void SdlGameHost::Reveal(bool fullScreen) {
    PixelSize fitted = FitToDisplay(placement_.Width(), placement_.Height());
    placement_ = WindowPlacement(fitted.Width, fitted.Height, placement_.Maximized());

    // The 320 minimum matches the lower bound that ClampSide keeps.
    SDL_SetWindowMinimumSize(window_, 320, 320);
    SDL_SetWindowSize(window_, fitted.Width, fitted.Height);
    Center();
    if (fullScreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_ShowWindow(window_);
    // SDL2 reports full screen as soon as it is asked, so the sync is the wait: it lasts until the
    // window has its real size, or a short while when it cannot cover the display. The back
    // buffer is then taken from the size the window really has.
    SdlCompat::SyncWindow(window_);
    // After the sync, a windowed start is checked against the display again;
    // FitWindowedSizeToFrame returns at once when the window is full screen or maximised.
    FitWindowedSizeToFrame();
    uint32_t flags = SDL_GetWindowFlags(window_);
    // Maximising is done only when the saved placement asks for it and the window is neither full
    // screen nor already maximised; the second sync waits for the maximised size before it is read
    // and saved.
    if (placement_.Maximized() && (flags & WindowFlags::FullScreen) == 0 &&
        (flags & WindowFlags::Maximized) == 0) {
        SDL_MaximizeWindow(window_);
        SdlCompat::SyncWindow(window_);
    }
    RefreshWindowPreferences();
}

// Example: a saved 2560x1440 on a usable 1920x1040 with borders 0 left and right and 30 top and
// bottom gives 1920x1010.
PixelSize SdlGameHost::FitToDisplay(int width, int height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Borders SDL cannot report count as zero, so the clamp then uses the whole usable area.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    return {WindowPlacement::ClampSide(width, usable.w, left + right),
            WindowPlacement::ClampSide(height, usable.h, top + bottom)};
}

void SdlGameHost::Center() {
    // The same centred-on-display value serves both axes.
    int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayIndex()));
    SDL_SetWindowPosition(window_, position, position);
}

// Acts only on a plain window. It re-clamps the saved size to the current display, resizes the
// window when its size differs, and recentres only when the clamp changed the saved size, so a
// window the user moved stays where it is.
void SdlGameHost::FitWindowedSizeToFrame() {
    uint32_t flags = SDL_GetWindowFlags(window_);
    if ((flags & (WindowFlags::FullScreen | WindowFlags::Minimized | WindowFlags::Maximized)) != 0) {
        return;
    }
    PixelSize fitted = FitToDisplay(placement_.Width(), placement_.Height());
    bool placementChanged = fitted.Width != placement_.Width() || fitted.Height != placement_.Height();
    placement_.SetWidth(fitted.Width);
    placement_.SetHeight(fitted.Height);
    int currentW = 0;
    int currentH = 0;
    SDL_GetWindowSize(window_, &currentW, &currentH);
    if (currentW != fitted.Width || currentH != fitted.Height) {
        SDL_SetWindowSize(window_, fitted.Width, fitted.Height);
        SdlCompat::SyncWindow(window_);
        if (placementChanged) {
            Center();
        }
    }
}

// placement_.Refresh ignores full screen and minimised states, and Save writes only when a key
// differs, so this can run after every window event.
void SdlGameHost::RefreshWindowPreferences() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    uint32_t flags = SDL_GetWindowFlags(window_);
    placement_.Refresh(flags, width, height);
    WindowPreferences::Save(settings_, placement_, (flags & WindowFlags::FullScreen) != 0);
}

// Rebuilds the letterbox from the fixed client size and the window's size in points and in pixels;
// if any of these is zero, the previous letterbox stays.
void SdlGameHost::RefreshLetterbox() {
    int pixelW = 0;
    int pixelH = 0;
    SdlCompat::WindowSizeInPixels(window_, &pixelW, &pixelH);
    int pointW = 0;
    int pointH = 0;
    SDL_GetWindowSize(window_, &pointW, &pointH);
    if (pixelW > 0 && pixelH > 0 && pointW > 0 && pointH > 0) {
        letterbox_ = tarvel2d::Letterbox(
            Vector2(static_cast<float>(clientSize_.Width), static_cast<float>(clientSize_.Height)),
            Vector2(static_cast<float>(pointW), static_cast<float>(pointH)),
            Vector2(static_cast<float>(pixelW), static_cast<float>(pixelH)));
    }
}

bool SdlGameHost::WindowIsFullScreen() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & WindowFlags::FullScreen) != 0;
}

bool SdlGameHost::HasFocus() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & WindowFlags::InputFocus) != 0;
}

// Handlers run only on a real change. They run over a copy of the list, so a handler may add or
// remove handlers while it is being called.
void SdlGameHost::SetActive(bool active) {
    if (isActive_ == active) {
        return;
    }
    isActive_ = active;
    auto handlers = activeChanged_;
    for (auto& handler : handlers) {
        handler(active);
    }
}

void SdlGameHost::RaiseClientSizeChanged() {
    auto handlers = clientSizeChanged_;
    for (auto& handler : handlers) {
        handler();
    }
}

// Window and full screen events for another window id, or that arrive while no window is attached,
// are dropped.
void SdlGameHost::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested_ = true;
        return;
    }
    // SdlCompat's user event reports a finished full screen switch. Code 1 means the window is now
    // full screen, and the request follows it before size, preferences and letterbox are
    // refreshed.
    if (event.type == SdlCompat::FullScreenEventType()) {
        if (window_ == nullptr || event.user.windowID != windowId_) {
            return;
        }
        fullScreen_->SetRequested(event.user.code == 1);
        FitWindowedSizeToFrame();
        RefreshWindowPreferences();
        RefreshLetterbox();
        RaiseClientSizeChanged();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (window_ == nullptr || event.window.windowID != windowId_) {
            return;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetActive(true);
            break;
        // Minimising also ends activity; only FOCUS_GAINED restores it.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetActive(false);
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            RefreshWindowPreferences();
            RefreshLetterbox();
            RaiseClientSizeChanged();
            break;
        default:
            break;
        }
        return;
    }
    // The shortcut flips the request and applies it at once, so it is bound by
    // ApplyGraphicsChanges' rule on the client size.
    if (window_ != nullptr && SdlInputState::IsFullScreenShortcut(event)) {
        fullScreen_->SetRequested(!fullScreen_->Requested());
        ApplyGraphicsChanges();
    }
}

void SdlGameHost::ApplyGraphicsChanges() {
    // The back buffer size is fixed at construction; only the full screen state can change here.
    if (!(requestedClientSize_ == clientSize_)) {
        throw tarvel2d::NotSupportedException(
            "The desktop back buffer is fixed at startup; windows are letterboxed instead.");
    }
    RequireWindow();
    // After the switch, a windowed result is re-fitted to the display and the new state is saved.
    fullScreen_->Apply();
    FitWindowedSizeToFrame();
    RefreshWindowPreferences();
}

// The point is in window coordinates; its fractions are cut off.
void SdlGameHost::WarpMouse(Vector2 point) {
    if (window_ != nullptr) {
        SDL_WarpMouseInWindow(window_, static_cast<int>(point.X), static_cast<int>(point.Y));
    }
}

void SdlGameHost::SetIsMouseVisible(bool visible) {
    isMouseVisible_ = visible;
    if (visible) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// Preferences are saved while the window can still be read. Afterwards Window() is null and
// WindowId() is 0, so HandleEvent drops window events.
void SdlGameHost::DetachWindow() {
    if (window_ != nullptr) {
        RefreshWindowPreferences();
    }
    SetActive(false);
    window_ = nullptr;
    windowId_ = 0;
}

void SdlGameHost::AttachWindow(SDL_Window* window) {
    if (window == nullptr) {
        throw tarvel2d::ArgumentNullException("window");
    }
    // Window events still queued were meant for the old window; should video ever start again,
    // ids start again at 1 and they would pass as the new one's.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    SDL_FlushEvent(SdlCompat::FullScreenEventType());
    window_ = window;
    windowId_ = SDL_GetWindowID(window);
    // The new window is shown in the state last requested, and the request is then reset to the
    // state the window actually reached.
    Reveal(fullScreen_->Requested());
    fullScreen_->SetRequested(WindowIsFullScreen());
    SdlCompat::ForgetFullScreen(windowId_);
    RefreshLetterbox();
    RaiseClientSizeChanged();
    SetActive(HasFocus());
}

void SdlGameHost::AddClientSizeChanged(const tarvel2d::Action& handler) {
    clientSizeChanged_.push_back(handler);
}

void SdlGameHost::RemoveClientSizeChanged(const tarvel2d::Action& handler) {
    // std::erase removes every handler equal to this one, so a handler added twice is removed by
    // one call.
    std::erase(clientSizeChanged_, handler);
}

void SdlGameHost::AddActiveChanged(const tarvel2d::Callback<bool>& handler) {
    activeChanged_.push_back(handler);
}

void SdlGameHost::RemoveActiveChanged(const tarvel2d::Callback<bool>& handler) {
    std::erase(activeChanged_, handler);
}

} // namespace lumbrix
