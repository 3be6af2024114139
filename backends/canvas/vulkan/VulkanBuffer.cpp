/*
 * Creates buffers whose memory the host writes directly, and releases them. Make creates the
 * buffer, reads its memory requirements, allocates host-visible coherent memory, binds it and maps
 * the whole of it. If any step throws, Make calls Destroy on the partly made buffer and rethrows.
 * Destroy releases whichever handles are set and then resets the object to a default VulkanBuffer.
 */
#include "backends/canvas/vulkan/VulkanBuffer.h"

#include "backends/canvas/vulkan/VulkanApi.h"

namespace lumbrix::canvas {

VulkanBuffer VulkanBuffer::Make(const VulkanContext& context, VkDeviceSize size, VkBufferUsageFlags usage) {
    const VulkanEntryPoints& vk = *context.Vk;
    VulkanBuffer made;
    try {
        VkBufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
        info.size = size;
        info.usage = usage;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        VulkanApi::Check(vk.CreateBuffer(context.Device, &info, nullptr, &made.Buffer), "vkCreateBuffer");
        VkMemoryRequirements requirements{};
        vk.GetBufferMemoryRequirements(context.Device, made.Buffer, &requirements);
        VkMemoryAllocateInfo allocation{};
        allocation.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
        // The allocation can be larger than the size asked for, but Size keeps the requested one.
        allocation.allocationSize = requirements.size;
        // Because the memory is host-coherent, writes through Mapped need no explicit flush.
        allocation.memoryTypeIndex = context.MemoryType(
            requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
            "canvas's buffer");
        VulkanApi::Check(vk.AllocateMemory(context.Device, &allocation, nullptr, &made.Memory), "vkAllocateMemory");
        VulkanApi::Check(vk.BindBufferMemory(context.Device, made.Buffer, made.Memory, 0), "vkBindBufferMemory");
        void* mapped = nullptr;
        // The allocation stays mapped for as long as the buffer lives. Freeing the memory unmaps
        // it, so Destroy makes no unmap call.
        VulkanApi::Check(vk.MapMemory(context.Device, made.Memory, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
        made.Mapped = static_cast<uint8_t*>(mapped);
        made.Size = size;
    } catch (...) {
        // Releases whatever was made before the failing step, then rethrows the same exception.
        made.Destroy(context);
        throw;
    }
    return made;
}

void VulkanBuffer::Destroy(const VulkanContext& context) {
    if (Buffer != VK_NULL_HANDLE) {
        context.Vk->DestroyBuffer(context.Device, Buffer, nullptr);
    }
    if (Memory != VK_NULL_HANDLE) {
        context.Vk->FreeMemory(context.Device, Memory, nullptr);
    }
    *this = VulkanBuffer{};
}

} // namespace lumbrix::canvas
