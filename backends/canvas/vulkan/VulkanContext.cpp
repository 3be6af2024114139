/*
 * Picks the memory type for an allocation: MemoryType reads each memory type's property flags from
 * the physical device and hands them to LowestMemoryType, which returns the first index that
 * typeBits allows and that has all the requested bits, or throws when none does.
 */
#include "backends/canvas/vulkan/VulkanContext.h"

#include "engine/util/Exceptions.h"

namespace lumbrix::canvas {

std::vector<uint32_t> VulkanContext::MemoryTypeFlags() const {
    VkPhysicalDeviceMemoryProperties memory{};
    Vk->GetPhysicalDeviceMemoryProperties(PhysicalDevice, &memory);
    std::vector<uint32_t> flags;
    for (uint32_t i = 0; i < memory.memoryTypeCount && i < VK_MAX_MEMORY_TYPES; ++i) {
        flags.push_back(memory.memoryTypes[i].propertyFlags);
    }
    return flags;
}

uint32_t VulkanContext::MemoryType(uint32_t typeBits, uint32_t properties, const std::string& what) const {
    if (std::optional<uint32_t> type = LowestMemoryType(typeBits, properties, MemoryTypeFlags())) {
        return *type;
    }
    throw tarvel2d::InvalidOperationException("No Vulkan memory type satisfies the " + what + ".");
}

std::optional<uint32_t> VulkanContext::LowestMemoryType(uint32_t typeBits, uint32_t properties,
                                                        const std::vector<uint32_t>& typePropertyFlags) {
    for (uint32_t i = 0; i < typePropertyFlags.size() && i < 32; ++i) {
        // Example: typeBits 0b110, flags {DEVICE_LOCAL, DEVICE_LOCAL, HOST_VISIBLE}, properties
        // HOST_VISIBLE: index 0 is not allowed, 1 lacks the bit, so 2 is returned.
        if ((typeBits & (1u << i)) != 0 && (typePropertyFlags[i] & properties) == properties) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace lumbrix::canvas
