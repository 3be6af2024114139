/*
 * Refuses to start as a Vulkan back end. Initialize always throws a PlatformNotSupportedException
 * carrying Refusal's text, AcquireFrame always reports no frame, and Present always throws because
 * no swapchain image is ever acquired. Each entry point first calls CheckThread.
 */
#include "platform/graphics/VulkanDevice.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

VulkanDevice::VulkanDevice(FaultCallback fault, bool forced)
    : SdlGraphicsDevice(std::move(fault)), forced_(forced) {}

std::string VulkanDevice::Refusal(bool forced) {
    const std::string reason = "The 2D canvas of this build draws only through OpenGL and has no Vulkan "
                               "surface, so the Vulkan back end cannot start";
    // Only the ending depends on forced: a forced run is told how to restart, and any other run is
    // told which back ends take over.
    return forced ? reason + "; start without --renderer vulkan to use OpenGL or Software."
                  : reason + "; OpenGL or Software is used instead.";
}

void VulkanDevice::Initialize() {
    CheckThread();
    throw tarvel2d::PlatformNotSupportedException(Refusal(forced_));
}

bool VulkanDevice::AcquireFrame() {
    CheckThread();
    return false;
}

void VulkanDevice::Present() {
    CheckThread();
    throw tarvel2d::InvalidOperationException("No acquired Vulkan swapchain image to present.");
}

} // namespace lumbrix
