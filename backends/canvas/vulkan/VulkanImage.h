#pragma once

#include "backends/canvas/vulkan/VulkanContext.h"

namespace lumbrix::canvas {

// A 2D image of one level in device memory of its own, with a view of it, and what was last done
// to it in the order the commands run: Use records the barrier the next use needs.
struct VulkanImage {
    VkImage Image = VK_NULL_HANDLE;
    VkDeviceMemory Memory = VK_NULL_HANDLE;
    VkImageView View = VK_NULL_HANDLE;
    VkFormat Format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags Aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    int Width = 0;
    int Height = 0;
    VkImageLayout Layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkPipelineStageFlags Stages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    VkAccessFlags Access = 0;

    // Fails with the Vulkan error, leaving nothing made.
    static VulkanImage Make(const VulkanContext& context, int width, int height, VkFormat format,
                            VkImageUsageFlags usage, VkImageAspectFlags aspect);
    // Readies the image for an access in a layout: a barrier that waits for the writes before it
    // (and, for a write or a new layout, for the reads too), none between reads in one layout.
    void Use(const VulkanContext& context, VkCommandBuffer commands, VkImageLayout layout, VkPipelineStageFlags stages,
             VkAccessFlags access);
    // Forgets the contents and what was done to it (commands recorded but never run): the next use
    // starts from an undefined layout, waiting for nothing.
    void Discard() {
        Layout = VK_IMAGE_LAYOUT_UNDEFINED;
        Stages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
        Access = 0;
    }
    bool IsMade() const { return Image != VK_NULL_HANDLE; }
    void Destroy(const VulkanContext& context);
};

} // namespace lumbrix::canvas
