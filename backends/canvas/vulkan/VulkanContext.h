#pragma once

#include "backends/canvas/vulkan/VulkanEntryPoints.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix::canvas {

// The device a Vulkan canvas draws with, made by its owner (the Vulkan graphics device, or a test's
// device without a window): the functions, the physical and logical device, and the graphics queue
// it submits to. The owner keeps them alive for the canvas's life.
struct VulkanContext {
    const VulkanEntryPoints* Vk = nullptr;
    VkPhysicalDevice PhysicalDevice = VK_NULL_HANDLE;
    VkDevice Device = VK_NULL_HANDLE;
    VkQueue Queue = VK_NULL_HANDLE;
    uint32_t QueueFamily = 0;

    // The property flags of each memory type of the physical device.
    std::vector<uint32_t> MemoryTypeFlags() const;
    // The lowest memory type allowed by typeBits that has every property bit; an
    // InvalidOperationException naming what it was for when none has.
    uint32_t MemoryType(uint32_t typeBits, uint32_t properties, const std::string& what) const;
    // The same choice from a list of flags, nothing when no type qualifies.
    static std::optional<uint32_t> LowestMemoryType(uint32_t typeBits, uint32_t properties,
                                                    const std::vector<uint32_t>& typePropertyFlags);
};

} // namespace lumbrix::canvas
