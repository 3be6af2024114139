/*
 * Creates a 2D single-level image with its own device-local memory and a view, and frees it again.
 * It also tracks the layout, stages and accesses last recorded for the image. Make fills the
 * handles one by one, and on any throw it calls Destroy, which frees whichever handles exist and
 * resets the struct. Use compares each new access with the recorded one and either merges two
 * reads or records a pipeline barrier, then stores the new state. Calls to Use must therefore
 * follow the order in which the commands run.
 */
#include "backends/canvas/vulkan/VulkanImage.h"

#include "backends/canvas/vulkan/VulkanApi.h"

namespace lumbrix::canvas {

namespace {

// These access bits count as writes. Any of them in the previous or the next access forces a
// barrier in Use, and only these bits go into a barrier's source mask.
constexpr VkAccessFlags Writes = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                                 VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT |
                                 VK_ACCESS_HOST_WRITE_BIT | VK_ACCESS_MEMORY_WRITE_BIT;

} // namespace

VulkanImage VulkanImage::Make(const VulkanContext& context, int width, int height, VkFormat format,
                              VkImageUsageFlags usage, VkImageAspectFlags aspect) {
    const VulkanEntryPoints& vk = *context.Vk;
    VulkanImage made;
    made.Format = format;
    made.Aspect = aspect;
    try {
        VkImageCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = format;
        info.extent = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        info.usage = usage;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        // The image starts in an undefined layout, matching the Layout default, so the first Use
        // transitions from it and no contents are kept.
        VulkanApi::Check(vk.CreateImage(context.Device, &info, nullptr, &made.Image), "vkCreateImage");
        VkMemoryRequirements requirements{};
        vk.GetImageMemoryRequirements(context.Device, made.Image, &requirements);
        VkMemoryAllocateInfo allocation{};
        allocation.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
        allocation.allocationSize = requirements.size;
        allocation.memoryTypeIndex = context.MemoryType(requirements.memoryTypeBits,
                                                        VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, "canvas's image");
        VulkanApi::Check(vk.AllocateMemory(context.Device, &allocation, nullptr, &made.Memory), "vkAllocateMemory");
        VulkanApi::Check(vk.BindImageMemory(context.Device, made.Image, made.Memory, 0), "vkBindImageMemory");
        VkImageViewCreateInfo view{};
        view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        view.image = made.Image;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = format;
        // Aspect, mip level 0, one level, layer 0, one layer: the whole image.
        view.subresourceRange = {aspect, 0, 1, 0, 1};
        VulkanApi::Check(vk.CreateImageView(context.Device, &view, nullptr, &made.View), "vkCreateImageView");
        made.Width = width;
        made.Height = height;
    } catch (...) {
        // Destroy skips null handles, so it undoes only the steps that succeeded before the throw.
        made.Destroy(context);
        throw;
    }
    return made;
}

void VulkanImage::Use(const VulkanContext& context, VkCommandBuffer commands, VkImageLayout layout,
                      VkPipelineStageFlags stages, VkAccessFlags access) {
    // For example, two fragment-shader samplings in SHADER_READ_ONLY_OPTIMAL merge here. A write
    // on either side, or a change of layout, falls through to a barrier.
    if (layout == Layout && (Access & Writes) == 0 && (access & Writes) == 0) {
        // Reads after reads in one layout need nothing between them.
        Stages |= stages;
        Access |= access;
        return;
    }
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    // Only writes need making available; reads before a write need only be done.
    barrier.srcAccessMask = Access & Writes;
    barrier.dstAccessMask = access;
    barrier.oldLayout = Layout;
    barrier.newLayout = layout;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = Image;
    barrier.subresourceRange = {Aspect, 0, 1, 0, 1};
    // The source stages are everything recorded since the last barrier; with the TOP_OF_PIPE
    // default, the first barrier waits on nothing. Example: after a Use with
    // COLOR_ATTACHMENT_OUTPUT and COLOR_ATTACHMENT_WRITE, a Use with FRAGMENT_SHADER and
    // SHADER_READ records a barrier from that write to that read.
    context.Vk->CmdPipelineBarrier(commands, Stages, stages, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    Layout = layout;
    Stages = stages;
    Access = access;
}

// Resets every field afterwards, so IsMade turns false, tracking starts over and a second call
// frees nothing.
void VulkanImage::Destroy(const VulkanContext& context) {
    const VulkanEntryPoints& vk = *context.Vk;
    // The view goes first since it refers to the image, and the image goes before the memory bound
    // to it.
    if (View != VK_NULL_HANDLE) {
        vk.DestroyImageView(context.Device, View, nullptr);
    }
    if (Image != VK_NULL_HANDLE) {
        vk.DestroyImage(context.Device, Image, nullptr);
    }
    if (Memory != VK_NULL_HANDLE) {
        vk.FreeMemory(context.Device, Memory, nullptr);
    }
    *this = VulkanImage{};
}

} // namespace lumbrix::canvas
