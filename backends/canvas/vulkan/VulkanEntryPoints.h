/*
 * Declares the table of Vulkan function pointers through X-macro lists that name each function
 * without its vk prefix. One list both declares a null-initialised member per name here and, in
 * the loading code, drives that name's lookup, so adding a name adds its member and its check at
 * once. The lists group functions by the handle that resolves them: none for the global ones, an
 * instance, or a device, plus the surface and swapchain ones for when those extensions are
 * enabled. VK_NO_PROTOTYPES keeps vulkan.h from declaring the vk functions, so nothing links
 * against the loader's symbols.
 */
#pragma once

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

namespace lumbrix::canvas {

// The Vulkan functions the device and its canvas call, resolved at run time through the loader (the
// one SDL opens, for the device), so the program starts (and falls back to another back end) on a
// machine without Vulkan.
#define LUMBRIX_VULKAN_GLOBAL_FUNCTIONS(X)                                                                   \
    X(CreateInstance)                                                                                        \
    X(EnumerateInstanceLayerProperties)                                                                      \
    X(EnumerateInstanceExtensionProperties)

// Resolved through the created instance. GetDeviceProcAddr is listed here because LoadDevice and
// LoadSwapchain need it before they can fetch any device function.
#define LUMBRIX_VULKAN_INSTANCE_FUNCTIONS(X)                                                                 \
    X(DestroyInstance)                                                                                       \
    X(EnumeratePhysicalDevices)                                                                              \
    X(GetPhysicalDeviceProperties)                                                                           \
    X(GetPhysicalDeviceQueueFamilyProperties)                                                                \
    X(GetPhysicalDeviceMemoryProperties)                                                                     \
    X(GetPhysicalDeviceFormatProperties)                                                                     \
    X(EnumerateDeviceExtensionProperties)                                                                    \
    X(CreateDevice)                                                                                          \
    X(GetDeviceProcAddr)

// Resolved per device, and LoadDevice throws on any name the driver lacks, so a function added
// here becomes a requirement for creating the table at all.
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
    X(MapMemory)                                                                                             \
    X(FreeCommandBuffers)                                                                                    \
    X(CreateImageView)                                                                                       \
    X(DestroyImageView)                                                                                      \
    X(CreateSampler)                                                                                         \
    X(DestroySampler)                                                                                        \
    X(CreateRenderPass)                                                                                      \
    X(DestroyRenderPass)                                                                                     \
    X(CreateFramebuffer)                                                                                     \
    X(DestroyFramebuffer)                                                                                    \
    X(CreateShaderModule)                                                                                    \
    X(DestroyShaderModule)                                                                                   \
    X(CreateDescriptorSetLayout)                                                                             \
    X(DestroyDescriptorSetLayout)                                                                            \
    X(CreatePipelineLayout)                                                                                  \
    X(DestroyPipelineLayout)                                                                                 \
    X(CreatePipelineCache)                                                                                   \
    X(DestroyPipelineCache)                                                                                  \
    X(CreateGraphicsPipelines)                                                                               \
    X(DestroyPipeline)                                                                                       \
    X(CreateDescriptorPool)                                                                                  \
    X(DestroyDescriptorPool)                                                                                 \
    X(AllocateDescriptorSets)                                                                                \
    X(FreeDescriptorSets)                                                                                    \
    X(UpdateDescriptorSets)                                                                                  \
    X(CmdBeginRenderPass)                                                                                    \
    X(CmdEndRenderPass)                                                                                      \
    X(CmdBindPipeline)                                                                                       \
    X(CmdBindDescriptorSets)                                                                                 \
    X(CmdBindVertexBuffers)                                                                                  \
    X(CmdBindIndexBuffer)                                                                                    \
    X(CmdDrawIndexed)                                                                                        \
    X(CmdSetViewport)                                                                                        \
    X(CmdSetScissor)                                                                                         \
    X(CmdSetStencilReference)                                                                                \
    X(CmdPushConstants)                                                                                      \
    X(CmdClearAttachments)                                                                                   \
    X(CmdClearColorImage)                                                                                    \
    X(CmdCopyImage)

// Present only with the window-system extensions: the device's, not an offscreen canvas's.
#define LUMBRIX_VULKAN_SURFACE_FUNCTIONS(X)                                                                  \
    X(GetPhysicalDeviceSurfaceSupportKHR)                                                                    \
    X(GetPhysicalDeviceSurfaceCapabilitiesKHR)                                                               \
    X(GetPhysicalDeviceSurfaceFormatsKHR)                                                                    \
    X(DestroySurfaceKHR)

// Device-level like the functions above, so LoadSwapchain resolves them through the device after
// it has been created with VK_KHR_swapchain.
#define LUMBRIX_VULKAN_SWAPCHAIN_FUNCTIONS(X)                                                                \
    X(CreateSwapchainKHR)                                                                                    \
    X(DestroySwapchainKHR)                                                                                   \
    X(GetSwapchainImagesKHR)                                                                                 \
    X(AcquireNextImageKHR)                                                                                   \
    X(QueuePresentKHR)

// One pointer per listed function, each null until its stage's Load call succeeds. The loaders
// throw instead of leaving a listed pointer null, so a null one means its stage never ran.
struct VulkanEntryPoints {
// Turns X(Name) into a PFN_vkName member called Name, so callers write Vk->Name(...) without the
// prefix.
#define LUMBRIX_VULKAN_MEMBER(name) PFN_vk##name name = nullptr;
    // Set by LoadGlobal from its argument, not looked up, since every other lookup goes through
    // it.
    PFN_vkGetInstanceProcAddr GetInstanceProcAddr = nullptr;
    // The order of these lists only sets the member order; the Load methods decide which handle
    // resolves each group.
    LUMBRIX_VULKAN_GLOBAL_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_INSTANCE_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_DEVICE_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_SURFACE_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
    LUMBRIX_VULKAN_SWAPCHAIN_FUNCTIONS(LUMBRIX_VULKAN_MEMBER)
#undef LUMBRIX_VULKAN_MEMBER
    // Offered by the loader and the validation layer; null where the instance lacks the extension.
    PFN_vkCreateDebugUtilsMessengerEXT CreateDebugUtilsMessengerEXT = nullptr;
    // LoadInstance stores both without checking, so callers must test for null before making or
    // destroying a messenger.
    PFN_vkDestroyDebugUtilsMessengerEXT DestroyDebugUtilsMessengerEXT = nullptr;

    // Each fails with an InvalidOperationException naming the first function the driver lacks.
    void LoadGlobal(PFN_vkGetInstanceProcAddr getInstanceProcAddr);
    // Calls through GetInstanceProcAddr, so LoadGlobal must come first.
    void LoadInstance(VkInstance instance);
    // Needs GetDeviceProcAddr from LoadInstance; the pointers it stores belong to that device and
    // cannot be used with another.
    void LoadDevice(VkDevice device);
    // The surface's (VK_KHR_surface enabled) and the swapchain's (VK_KHR_swapchain enabled).
    void LoadSurface(VkInstance instance);
    // Without its extension enabled, each of these finds null for the first name in its list and
    // throws.
    void LoadSwapchain(VkDevice device);

    // The loader unloads its drivers and layers with the last instance. Keeping those of a device
    // that is used loaded for the rest of the process spares a device restart from loading the
    // driver (and its compiler) again, and keeps what a driver or layer holds until exit attributable
    // to it when the leak checker reports at exit.
    static void KeepDriversLoaded();
};

} // namespace lumbrix::canvas
