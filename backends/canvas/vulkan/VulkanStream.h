#pragma once

#include "backends/canvas/vulkan/VulkanBuffer.h"
#include "backends/canvas/vulkan/VulkanContext.h"

#include <cstdint>
#include <vector>

namespace lumbrix::canvas {

// Host memory the canvas writes during a frame and the GPU reads when the frame runs (vertices,
// indices, pixels on their way into images): blocks of buffers filled in turn, all free again once
// the frame has finished. Blocks of the usual size are kept for the next frame, larger ones (a big
// image's pixels) are released.
class VulkanStream {
public:
    struct Room {
        VkBuffer Buffer = VK_NULL_HANDLE;
        VkDeviceSize Offset = 0;
        uint8_t* Data = nullptr;
    };

    VulkanStream(VkBufferUsageFlags usage, VkDeviceSize blockSize) : usage_(usage), blockSize_(blockSize) {}

    // Room for bytes at a multiple of alignment, in the current block or the next.
    Room Take(const VulkanContext& context, VkDeviceSize bytes, VkDeviceSize alignment);
    // Bytes taken since the frame began (with what alignment skipped).
    VkDeviceSize Taken() const { return taken_; }
    // The frame has finished: every block is free.
    void Recycle(const VulkanContext& context);
    void Destroy(const VulkanContext& context);

private:
    VkBufferUsageFlags usage_;
    VkDeviceSize blockSize_;
    std::vector<VulkanBuffer> blocks_;
    size_t current_ = 0;    // the block being filled
    VkDeviceSize used_ = 0; // bytes of it taken
    VkDeviceSize taken_ = 0;
};

} // namespace lumbrix::canvas
