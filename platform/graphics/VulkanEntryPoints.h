/*
 * Names every Vulkan function the device may call, as three X-macro lists that expand into one
 * function-pointer member each inside VulkanEntryPoints. The lists are grouped by the handle their
 * Load call takes: global functions need only the GetInstanceProcAddr pointer, instance functions
 * a VkInstance, and device functions a VkDevice. Defining VK_NO_PROTOTYPES before including
 * vulkan.h leaves only the PFN_vk typedefs declared, so nothing links against a Vulkan library. To
 * call a further function, add X(Name) to the list of its level; a typedef named PFN_vkName must
 * exist for the member to compile.
 */
#pragma once

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

namespace lumbrix {

// The Vulkan functions the device calls, resolved at run time through the loader SDL opens, so
// the program starts (and falls back to another back end) on a machine without Vulkan.
#define LUMBRIX_VULKAN_GLOBAL_FUNCTIONS(X)                                                                   \
    X(CreateInstance)                                                                                        \
    X(EnumerateInstanceLayerProperties)

// Functions looked up against the created instance, including the surface queries and surface
// destruction of the KHR surface extension. GetDeviceProcAddr sits here because it is needed
// before any device exists.
#define LUMBRIX_VULKAN_INSTANCE_FUNCTIONS(X)                                                                 \
    X(DestroyInstance)                                                                                       \
    X(EnumeratePhysicalDevices)                                                                              \
    X(GetPhysicalDeviceProperties)                                                                           \
    X(GetPhysicalDeviceQueueFamilyProperties)                                                                \
    X(GetPhysicalDeviceMemoryProperties)                                                                     \
    X(GetPhysicalDeviceSurfaceSupportKHR)                                                                    \
    X(GetPhysicalDeviceSurfaceCapabilitiesKHR)                                                               \
    X(GetPhysicalDeviceSurfaceFormatsKHR)                                                                    \
    X(EnumerateDeviceExtensionProperties)                                                                    \
    X(CreateDevice)                                                                                          \
    X(GetDeviceProcAddr)                                                                                     \
    X(DestroySurfaceKHR)

// Functions of the logical device, the swapchain ones of the KHR swapchain extension among them;
// they stay null until LoadDevice has run for the created device.
#define LUMBRIX_VULKAN_DEVICE_FUNCTIONS(X)                                                                   \
    X(DestroyDevice)                                                                                         \
    X(GetDeviceQueue)                                                                                        \
    X(DeviceWaitIdle)                                                                                        \
    X(CreateCommandPool)                                                                                     \
    X(DestroyCommandPool)                                                                                    \
    X(ResetCommandPool)                                                                                      \
    X(AllocateCommandBuffers)                                                                                \
    X(BeginCommandBuffer)                                                                                    \
    X(EndCommandBuffer)                                                                                      \
    X(CmdPipelineBarrier)                                                                                    \
    X(CmdBlitImage)                                                                                          \
    X(CmdCopyBufferToImage)                                                                                  \
    X(CmdCopyImageToBuffer)                                                                                  \
    X(QueueSubmit)                                                                                           \
    X(QueueWaitIdle)                                                                                         \
    X(CreateFence)                                                                                           \
    X(DestroyFence)                                                                                          \
    X(WaitForFences)                                                                                         \
    X(ResetFences)                                                                                           \
    X(CreateSwapchainKHR)                                                                                    \
    X(DestroySwapchainKHR)                                                                                   \
    X(GetSwapchainImagesKHR)                                                                                 \
    X(AcquireNextImageKHR)                                                                                   \
    X(QueuePresentKHR)                                                                                       \
    X(CreateImage)                                                                                           \
    X(DestroyImage)                                                                                          \
    X(GetImageMemoryRequirements)                                                                            \
    X(BindImageMemory)                                                                                       \
    X(CreateBuffer)                                                                                          \
    X(DestroyBuffer)                                                                                         \
    X(GetBufferMemoryRequirements)                                                                           \
    X(BindBufferMemory)                                                                                      \
    X(AllocateMemory)                                                                                        \
    X(FreeMemory)                                                                                            \
    X(MapMemory)

// One null-initialised pointer per listed function, in the order global, instance, device. A
// member called before its Load call has filled it is a call through a null pointer.
struct VulkanEntryPoints {
// X(CreateInstance) becomes "PFN_vkCreateInstance CreateInstance = nullptr;". The macro is
// undefined right after the three expansions so the short name does not leak to includers.
#define LUMBRIX_VULKAN_MEMBER(name) PFN_vk##name name = nullptr;
    // Kept outside the lists: it is the one function handed in, as LoadGlobal's argument, rather
    // than looked up by name.
    PFN_vkGetInstanceProcAddr GetInstanceProcAddr = nullptr;
    // Expanding a list here declares its members; a function added to a list gets its member with
    // no other edit to this struct.
    LUMBRIX_VULKAN_GLOBAL_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_INSTANCE_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_DEVICE_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
#undef LUMBRIX_VULKAN_MEMBER

    // Each fails with an InvalidOperationException naming the first function the driver lacks.
    void LoadGlobal(PFN_vkGetInstanceProcAddr getInstanceProcAddr);
    // Takes the instance the global CreateInstance made; the instance-level members are looked up
    // against it.
    void LoadInstance(VkInstance instance);
    // Takes the device made through the instance-level CreateDevice; the device-level members are
    // looked up against it.
    void LoadDevice(VkDevice device);
};

} // namespace lumbrix
