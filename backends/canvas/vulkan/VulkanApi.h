#pragma once

#include <cstdint>
#include <string>

namespace lumbrix::canvas {

// Sorts Vulkan result codes: success, a lost device or surface, or an ordinary failure.
class VulkanApi {
public:
    static constexpr int32_t Success = 0;
    static constexpr int32_t NotReady = 1;
    static constexpr int32_t Timeout = 2;
    static constexpr int32_t Incomplete = 5;
    static constexpr int32_t ErrorOutOfDeviceMemory = -2;
    static constexpr int32_t ErrorDeviceLost = -4;
    static constexpr int32_t ErrorSurfaceLost = -1000000000;
    static constexpr int32_t ErrorOutOfDate = -1000001004;
    static constexpr int32_t Suboptimal = 1000001003;
    static constexpr int32_t ErrorFullScreenExclusiveModeLost = -1000255000;

    // Returns on success; otherwise "<what> failed with <result's name>." as a
    // DeviceLostException for a lost device, else an InvalidOperationException.
    static void Check(int32_t result, const std::string& what);
    // "VK_ERROR_SURFACE_LOST_KHR"; a code this build does not know is "VkResult <number>".
    static std::string ResultName(int32_t result);
    static bool IsDeviceLost(int32_t result);
};

} // namespace lumbrix::canvas
