#pragma once

#include "engine/util/Exceptions.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/VulkanDevice.h"
#include "tests/support/Needs.h"

#include <SDL.h>

#include <optional>
#include <string>

namespace lumbrix::test {

// Starts a Vulkan device once with SDL's video on (and leaves it as it found it): the text of the
// refusal of kind Refusal, or nothing when it starts.
template <class Refusal>
std::optional<std::string> VulkanStartRefusal(bool acceptsCpuDriver) {
    const bool videoWasOn = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoWasOn && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw tarvel2d::InvalidOperationException(std::string("SDL video: ") + SDL_GetError());
    }
    std::optional<std::string> refusal;
    try {
        VulkanDevice device([](const std::string&) {}, false, acceptsCpuDriver);
        device.Initialize();
        device.Dispose();
    } catch (const Refusal& error) {
        refusal = error.what();
    }
    if (!videoWasOn) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return refusal;
}

// Whether the Vulkan device starts on the current X display: nothing when it does, else its
// refusal (no loader, no driver, no device that presents). CI installs Mesa's CPU driver, so
// the real path runs there, and a refusal under CI=true fails the asking test; a machine without
// a driver still checks the refusal. Any other failure is a fault and escapes. Asked once per
// process; leaves SDL's video as it found it.
inline std::optional<std::string> VulkanRefusal() {
    static const std::optional<std::string> known =
        VulkanStartRefusal<tarvel2d::PlatformNotSupportedException>(true);
    if (known && MustReachEverything())
        ADD_FAILURE() << "cannot reach what this test needs (CI=true): a Vulkan driver: " << *known;
    return known;
}

// Where Vulkan starts: its refusal when its device draws on the CPU (lavapipe, as here and on CI),
// so a plain start passes it over; nothing on a GPU. Asked once per process, like VulkanRefusal.
inline std::optional<std::string> VulkanCpuRefusal() {
    static const std::optional<std::string> known = VulkanStartRefusal<CpuDriverRefusedException>(false);
    return known;
}

} // namespace lumbrix::test
