#include "backends/canvas/vulkan/VulkanApi.h"

#include "engine/util/Exceptions.h"
#include "backends/canvas/DeviceLostException.h"

namespace lumbrix::canvas {

void VulkanApi::Check(int32_t result, const std::string& what) {
    if (result == Success) {
        return;
    }
    std::string message = what + " failed with VkResult " + std::to_string(result) + ".";
    if (IsDeviceLost(result)) {
        throw DeviceLostException(message);
    }
    throw tarvel2d::InvalidOperationException(message);
}

bool VulkanApi::IsDeviceLost(int32_t result) {
    return result == ErrorDeviceLost || result == ErrorSurfaceLost ||
           result == ErrorFullScreenExclusiveModeLost;
}

} // namespace lumbrix::canvas
