#pragma once

#include "backends/canvas/vulkan/VulkanContext.h"

#include <cstdint>

namespace lumbrix::canvas {

// A buffer in host-visible, coherent memory of its own, mapped for its whole life: what the canvas
// streams its vertices through and stages its uploads in, and what a read-back lands in.
struct VulkanBuffer {
    VkBuffer Buffer = VK_NULL_HANDLE;
    VkDeviceMemory Memory = VK_NULL_HANDLE;
    uint8_t* Mapped = nullptr;
    VkDeviceSize Size = 0;

    // Fails with the Vulkan error, leaving nothing made.
    static VulkanBuffer Make(const VulkanContext& context, VkDeviceSize size, VkBufferUsageFlags usage);
    // Frees the memory (which unmaps it) and the buffer; nothing when empty.
    void Destroy(const VulkanContext& context);
};

} // namespace lumbrix::canvas
