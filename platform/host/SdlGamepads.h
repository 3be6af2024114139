#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace lumbrix {

// Keeps every connected gamepad open so its Back button reaches the input adapter.
// Ids are SDL's joystick instance ids; pads that arrive are reported by device index and
// turned into ids through idAtDeviceIndex.
class SdlGamepads {
public:
    using Enumerate = std::function<std::vector<int32_t>()>;
    using Open = std::function<SDL_GameController*(int32_t)>;
    using Close = std::function<void(SDL_GameController*)>;
    using IdAtDeviceIndex = std::function<int32_t(int)>;

    SdlGamepads(Enumerate enumerate, Open open, Close close, IdAtDeviceIndex idAtDeviceIndex = {});
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    ~SdlGamepads();

    // Opens every listed gamepad not yet open.
    void OpenConnected();
    void HandleEvent(const SDL_Event& event);
    void OpenPad(int32_t id);
    void Dispose();

    size_t OpenCount() const { return handles_.size(); }

private:
    void ThrowIfDisposed() const;

    Enumerate enumerate_;
    Open open_;
    Close close_;
    IdAtDeviceIndex idAtDeviceIndex_;
    std::map<int32_t, SDL_GameController*> handles_;
    bool disposed_ = false;
};

} // namespace lumbrix
