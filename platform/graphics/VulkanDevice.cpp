#include "platform/graphics/VulkanDevice.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

const char* VulkanDevice::Refusal() {
    return "The 2D canvas of this build draws only through OpenGL and has no Vulkan surface, so the Vulkan "
           "back end cannot start; OpenGL or Software is used instead.";
}

void VulkanDevice::Initialize() {
    CheckThread();
    throw tarvel2d::PlatformNotSupportedException(Refusal());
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
