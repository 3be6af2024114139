/*
 * Opens the system Vulkan loader, makes an instance with whatever validation adds, and picks a
 * physical device and graphics queue family. It then makes a logical device with one queue,
 * filling context_ as it goes. Any throw in the constructor runs Release, which tears down only
 * what exists: first the device, after waiting for it to go idle, then validation and the
 * instance. The destructor runs the same Release.
 */
#include "backends/canvas/vulkan/VulkanOffscreenDevice.h"

#include "engine/util/Exceptions.h"
#include "backends/canvas/vulkan/VulkanApi.h"

#include <dlfcn.h>

#include <vector>

namespace lumbrix::canvas {

VulkanOffscreenDevice::VulkanOffscreenDevice() {
    // RTLD_LOCAL keeps the loader's symbols out of the global namespace; entry points come only
    // through the vkGetInstanceProcAddr looked up below.
    library_ = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw tarvel2d::PlatformNotSupportedException("No Vulkan loader (libvulkan.so.1).");
    }
    try {
        vk_.LoadGlobal(reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(library_, "vkGetInstanceProcAddr")));
        VkApplicationInfo application{};
        application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
        application.pApplicationName = "Lumbrix";
        application.apiVersion = VK_API_VERSION_1_0;
        VkInstanceCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
        info.pApplicationInfo = &application;
        std::vector<const char*> layers;
        std::vector<const char*> extensions;
        // Made before the instance, so Release can stop validation whenever an instance exists.
        validation_ = std::make_unique<VulkanValidation>(vk_);
        validation_->Prepare(info, layers, extensions);
        const VkResult made = vk_.CreateInstance(&info, nullptr, &instance_);
        // A loader without a usable driver reports an incompatible driver. That result becomes a
        // not-supported exception rather than a Vulkan error.
        if (made == VK_ERROR_INCOMPATIBLE_DRIVER) {
            throw tarvel2d::PlatformNotSupportedException("No Vulkan driver.");
        }
        VulkanApi::Check(made, "vkCreateInstance");
        VulkanEntryPoints::KeepDriversLoaded();
        vk_.LoadInstance(instance_);
        validation_->Start(vk_, instance_);

        uint32_t count = 0;
        VulkanApi::Check(vk_.EnumeratePhysicalDevices(instance_, &count, nullptr), "vkEnumeratePhysicalDevices");
        std::vector<VkPhysicalDevice> devices(count);
        VulkanApi::Check(vk_.EnumeratePhysicalDevices(instance_, &count, devices.data()),
                         "vkEnumeratePhysicalDevices");
        for (VkPhysicalDevice candidate : devices) {
            uint32_t familyCount = 0;
            vk_.GetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
            std::vector<VkQueueFamilyProperties> families(familyCount);
            vk_.GetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
            // The condition ends the search at the first graphics family found, so the first
            // listed device with one wins and later devices are passed over. With no devices,
            // count is zero and the throw below follows.
            for (uint32_t i = 0; i < familyCount && context_.PhysicalDevice == VK_NULL_HANDLE; ++i) {
                if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0 && families[i].queueCount > 0) {
                    context_.PhysicalDevice = candidate;
                    context_.QueueFamily = i;
                }
            }
        }
        if (context_.PhysicalDevice == VK_NULL_HANDLE) {
            throw tarvel2d::PlatformNotSupportedException("No Vulkan device with a graphics queue.");
        }
        VkPhysicalDeviceProperties properties{};
        vk_.GetPhysicalDeviceProperties(context_.PhysicalDevice, &properties);
        name_ = properties.deviceName;

        const float priority = 1.0f;
        VkDeviceQueueCreateInfo queue{};
        queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
        queue.queueFamilyIndex = context_.QueueFamily;
        queue.queueCount = 1;
        // One queue at priority 1.0, which is why GetDeviceQueue asks for index 0.
        queue.pQueuePriorities = &priority;
        VkDeviceCreateInfo device{};
        device.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
        device.queueCreateInfoCount = 1;
        device.pQueueCreateInfos = &queue;
        VulkanApi::Check(vk_.CreateDevice(context_.PhysicalDevice, &device, nullptr, &context_.Device),
                         "vkCreateDevice");
        vk_.LoadDevice(context_.Device);
        vk_.GetDeviceQueue(context_.Device, context_.QueueFamily, 0, &context_.Queue);
        // Vk is set last, so a context that has a device also has that device's entry points
        // loaded.
        context_.Vk = &vk_;
    } catch (...) {
        Release();
        throw;
    }
}

VulkanOffscreenDevice::~VulkanOffscreenDevice() {
    Release();
}

void VulkanOffscreenDevice::Release() {
    if (context_.Device != VK_NULL_HANDLE) {
        // Waits for queued work before destroying the device. The device goes before the instance
        // it came from.
        vk_.DeviceWaitIdle(context_.Device);
        vk_.DestroyDevice(context_.Device, nullptr);
        context_.Device = VK_NULL_HANDLE;
    }
    if (instance_ != VK_NULL_HANDLE) {
        // Validation stops while the instance still exists.
        validation_->Stop(vk_, instance_);
        vk_.DestroyInstance(instance_, nullptr);
        instance_ = VK_NULL_HANDLE;
    }
    // The loader stays open: drivers keep records until the process ends.
    library_ = nullptr;
}

} // namespace lumbrix::canvas
