/*
 * Declares the host that holds the game window's state: the fixed back buffer size, the requested
 * full screen state, the saved placement, the letterbox and the handler lists. The getters read
 * this state without SDL calls, so IsFullScreen reports the request rather than the window's
 * flags.
 */
#pragma once

#include "engine/IGameHost.h"
#include "engine/Letterbox.h"
#include "platform/host/CanvasSize.h"
#include "platform/host/FullScreenState.h"
#include "platform/host/IWindowSettings.h"
#include "platform/host/WindowPlacement.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumbrix {

// The one game window: placed and shown from the saved placement, the back buffer fixed at
// start and letterboxed into the window, focus and full screen followed, placement saved.
class SdlGameHost : public tarvel2d::IGameHost {
public:
    // settings_ is held by reference, so the settings object must outlive the host. Construction
    // shows the window and throws if SDL cannot read the display.
    SdlGameHost(SDL_Window* window, IWindowSettings& settings);
    // Copying is deleted because the full screen lambdas capture this.
    SdlGameHost(const SdlGameHost&) = delete;
    SdlGameHost& operator=(const SdlGameHost&) = delete;

    void HandleEvent(const SDL_Event& event);
    void ApplyGraphicsChanges() override;
    void WarpMouse(tarvel2d::Vector2 point);
    void DetachWindow();
    void AttachWindow(SDL_Window* window);

    tarvel2d::Point ClientSize() const override { return {clientSize_.Width, clientSize_.Height}; }
    PixelSize RequestedClientSize() const { return requestedClientSize_; }
    // Only records the size; any size other than ClientSize makes the next ApplyGraphicsChanges
    // throw.
    void SetRequestedClientSize(PixelSize size) { requestedClientSize_ = size; }
    bool IsActive() const override { return isActive_; }
    bool IsMouseVisible() const { return isMouseVisible_; }
    void SetIsMouseVisible(bool visible) override;
    bool IsFullScreen() const override { return fullScreen_->Requested(); }
    // Only records the request; the window changes on the next ApplyGraphicsChanges.
    void SetIsFullScreen(bool value) override { fullScreen_->SetRequested(value); }
    int64_t TargetElapsedTime() const { return targetElapsedTime_; }
    void SetTargetElapsedTime(int64_t ticks) override { targetElapsedTime_ = ticks; }
    bool QuitRequested() const { return quitRequested_; }
    // Only sets the flag that the caller polls through QuitRequested; SDL_QUIT and a window close
    // set it too.
    void RequestQuit() { quitRequested_ = true; }
    const tarvel2d::Letterbox& Letterbox() const { return letterbox_; }
    // Null after DetachWindow until AttachWindow.
    SDL_Window* Window() const { return window_; }
    uint32_t WindowId() const { return windowId_; }
    const WindowPlacement& Placement() const { return placement_; }

    void AddClientSizeChanged(const tarvel2d::Action& handler) override;
    void RemoveClientSizeChanged(const tarvel2d::Action& handler) override;
    void AddActiveChanged(const tarvel2d::Callback<bool>& handler) override;
    void RemoveActiveChanged(const tarvel2d::Callback<bool>& handler);

private:
    void Reveal(bool fullScreen);
    PixelSize FitToDisplay(int width, int height);
    void Center();
    void FitWindowedSizeToFrame();
    void RefreshWindowPreferences();
    void RefreshLetterbox();
    bool WindowIsFullScreen() const;
    bool HasFocus() const;
    void SetActive(bool active);
    void RaiseClientSizeChanged();
    void RequireWindow() const;
    int DisplayIndex() const;

    IWindowSettings& settings_;
    SDL_Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    WindowPlacement placement_;
    std::unique_ptr<FullScreenState> fullScreen_;
    // Chosen once in the constructor and not assigned again.
    PixelSize clientSize_;
    PixelSize requestedClientSize_;
    bool isActive_ = false;
    bool isMouseVisible_ = true;
    bool quitRequested_ = false;
    int64_t targetElapsedTime_ = 166667;
    tarvel2d::Letterbox letterbox_;
    std::vector<tarvel2d::Action> clientSizeChanged_;
    std::vector<tarvel2d::Callback<bool>> activeChanged_;
};

} // namespace lumbrix
