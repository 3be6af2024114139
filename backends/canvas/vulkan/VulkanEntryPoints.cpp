/*
 * Fills the function table from the loader in stages, each needing the one before. LoadGlobal
 * stores vkGetInstanceProcAddr and resolves what works before an instance exists. LoadInstance and
 * LoadSurface resolve through the instance, and LoadDevice and LoadSwapchain through
 * GetDeviceProcAddr, which LoadInstance sets. Each stage expands one list from the header with a
 * local macro that throws at the first null pointer. KeepDriversLoaded pins the driver and layer
 * libraries already in the process.
 */
#include "backends/canvas/vulkan/VulkanEntryPoints.h"

#include "engine/util/Exceptions.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

namespace lumbrix::canvas {

namespace {

// The exception puts the vk prefix back, so callers pass the bare name the list macros use.
[[noreturn]] void Missing(const char* name) {
    throw tarvel2d::InvalidOperationException(std::string("The Vulkan driver does not offer vk") + name +
                                              ".");
}

} // namespace

void VulkanEntryPoints::LoadGlobal(PFN_vkGetInstanceProcAddr getInstanceProcAddr) {
    // Checked before it is stored, because every lookup in this stage calls through it.
    if (getInstanceProcAddr == nullptr) {
        Missing("GetInstanceProcAddr");
    }
    GetInstanceProcAddr = getInstanceProcAddr;
// A null instance asks the loader for its global functions only; the macro is undefined after use
// so each Load method can define its own with a different handle.
#define LUMBRIX_VULKAN_LOAD(name)                                                                            \
    name = reinterpret_cast<PFN_vk##name>(GetInstanceProcAddr(VK_NULL_HANDLE, "vk" #name));                  \
    if (name == nullptr) {                                                                                   \
        Missing(#name);                                                                                      \
    }
    LUMBRIX_VULKAN_GLOBAL_FUNCTIONS(LUMBRIX_VULKAN_LOAD)
#undef LUMBRIX_VULKAN_LOAD
}

void VulkanEntryPoints::LoadInstance(VkInstance instance) {
#define LUMBRIX_VULKAN_LOAD(name)                                                                            \
    name = reinterpret_cast<PFN_vk##name>(GetInstanceProcAddr(instance, "vk" #name));                        \
    if (name == nullptr) {                                                                                   \
        Missing(#name);                                                                                      \
    }
    // The required functions throw when missing; the debug-utils pair below is stored even when
    // null, since the instance may not have that extension.
    LUMBRIX_VULKAN_INSTANCE_FUNCTIONS(LUMBRIX_VULKAN_LOAD)
#undef LUMBRIX_VULKAN_LOAD
    CreateDebugUtilsMessengerEXT = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        GetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    DestroyDebugUtilsMessengerEXT = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        GetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
}

void VulkanEntryPoints::LoadSurface(VkInstance instance) {
#define LUMBRIX_VULKAN_LOAD(name)                                                                            \
    name = reinterpret_cast<PFN_vk##name>(GetInstanceProcAddr(instance, "vk" #name));                        \
    if (name == nullptr) {                                                                                   \
        Missing(#name);                                                                                      \
    }
    LUMBRIX_VULKAN_SURFACE_FUNCTIONS(LUMBRIX_VULKAN_LOAD)
#undef LUMBRIX_VULKAN_LOAD
}

void VulkanEntryPoints::LoadSwapchain(VkDevice device) {
// Resolved through GetDeviceProcAddr, so LoadInstance must already have run on this table.
#define LUMBRIX_VULKAN_LOAD(name)                                                                            \
    name = reinterpret_cast<PFN_vk##name>(GetDeviceProcAddr(device, "vk" #name));                            \
    if (name == nullptr) {                                                                                   \
        Missing(#name);                                                                                      \
    }
    LUMBRIX_VULKAN_SWAPCHAIN_FUNCTIONS(LUMBRIX_VULKAN_LOAD)
#undef LUMBRIX_VULKAN_LOAD
}

void VulkanEntryPoints::LoadDevice(VkDevice device) {
#define LUMBRIX_VULKAN_LOAD(name)                                                                            \
    name = reinterpret_cast<PFN_vk##name>(GetDeviceProcAddr(device, "vk" #name));                            \
    if (name == nullptr) {                                                                                   \
        Missing(#name);                                                                                      \
    }
    LUMBRIX_VULKAN_DEVICE_FUNCTIONS(LUMBRIX_VULKAN_LOAD)
#undef LUMBRIX_VULKAN_LOAD
}

void VulkanEntryPoints::KeepDriversLoaded() {
    // The callback returns 0 for every module, so the walk always goes through the whole list.
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void*) {
            const char* name = module->dlpi_name;
            // Only modules whose path contains one of these fragments are pinned; a null name is
            // skipped.
            if (name != nullptr && (std::strstr(name, "libvulkan_") != nullptr ||
                                    std::strstr(name, "libVkLayer_") != nullptr)) {
                // RTLD_NOLOAD only returns a handle to a module that is already loaded and never
                // loads one, and RTLD_NODELETE keeps it mapped after its last dlclose. Together
                // they stop the loader's unload from removing it. The handle is not kept.
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

} // namespace lumbrix::canvas
