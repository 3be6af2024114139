/*
 * Keeps an SDL game controller handle open for each connected pad, keyed by joystick instance id,
 * through injected enumerate, open and close functions. OpenConnected picks up pads already
 * present, HandleEvent follows hot-plug events, and Dispose, also run by the destructor, closes
 * every handle once. After Dispose, OpenConnected and HandleEvent throw.
 */
#include "platform/host/SdlGamepads.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/SdlCompat.h"

namespace lumbrix {

SdlGamepads::SdlGamepads(Enumerate enumerate, Open open, Close close, IdAtDeviceIndex idAtDeviceIndex)
    : enumerate_(std::move(enumerate)), open_(std::move(open)), close_(std::move(close)),
      idAtDeviceIndex_(std::move(idAtDeviceIndex)) {
    if (!enumerate_) {
        throw tarvel2d::ArgumentNullException("enumerate");
    }
    if (!open_) {
        throw tarvel2d::ArgumentNullException("open");
    }
    if (!close_) {
        throw tarvel2d::ArgumentNullException("close");
    }
    if (!idAtDeviceIndex_) {
        // Without a mapping, the SdlCompat lookup turns device indices into ids.
        idAtDeviceIndex_ = &SdlCompat::GamepadIdAtDeviceIndex;
    }
}

SdlGamepads::~SdlGamepads() {
    Dispose();
}

void SdlGamepads::ThrowIfDisposed() const {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("SdlGamepads");
    }
}

void SdlGamepads::OpenConnected() {
    ThrowIfDisposed();
    for (int32_t id : enumerate_()) {
        if (handles_.find(id) == handles_.end()) {
            OpenPad(id);
        }
    }
}

void SdlGamepads::OpenPad(int32_t id) {
    // A pad that fails to open is not recorded, so the next OpenConnected or add event tries it
    // again.
    if (SDL_GameController* handle = open_(id)) {
        handles_[id] = handle;
    }
}

void SdlGamepads::HandleEvent(const SDL_Event& event) {
    ThrowIfDisposed();
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Added events carry a device index and removed ones an instance id; a negative id means
        // the lookup failed, and the pad is skipped.
        int32_t id = idAtDeviceIndex_(event.cdevice.which);
        if (id >= 0 && handles_.find(id) == handles_.end()) {
            OpenPad(id);
        }
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto found = handles_.find(event.cdevice.which);
        if (found != handles_.end()) {
            SDL_GameController* handle = found->second;
            // The entry is erased before the handle is closed, so the map never holds a handle
            // that has been passed to close_.
            handles_.erase(found);
            close_(handle);
        }
    }
}

void SdlGamepads::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // The map is moved out and cleared before closing, and disposed_ is already set, so close_
    // runs once per handle.
    auto handles = std::move(handles_);
    handles_.clear();
    for (auto& [id, handle] : handles) {
        close_(handle);
    }
}

} // namespace lumbrix
