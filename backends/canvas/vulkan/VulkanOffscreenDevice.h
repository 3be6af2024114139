#pragma once

#include "backends/canvas/vulkan/VulkanContext.h"
#include "backends/canvas/vulkan/VulkanEntryPoints.h"
#include "backends/canvas/vulkan/VulkanValidation.h"

#include <memory>
#include <string>

namespace lumbrix::canvas {

// A Vulkan device without a window, for canvases that draw offscreen (tests and probes): the
// system's loader, an instance with the validation layer when the run asks for it, the first
// physical device with a graphics queue, and a logical device with that queue.
class VulkanOffscreenDevice {
public:
    // A PlatformNotSupportedException when the loader, an instance or a device with a graphics
    // queue cannot be had.
    VulkanOffscreenDevice();
    ~VulkanOffscreenDevice();
    VulkanOffscreenDevice(const VulkanOffscreenDevice&) = delete;
    VulkanOffscreenDevice& operator=(const VulkanOffscreenDevice&) = delete;

    const VulkanContext& Context() const { return context_; }
    // The physical device's name ("llvmpipe (...)" for Mesa's CPU driver).
    const std::string& Name() const { return name_; }
    bool Validating() const { return validation_ && validation_->Validating(); }

private:
    void Release();

    void* library_ = nullptr;
    VulkanEntryPoints vk_;
    std::unique_ptr<VulkanValidation> validation_;
    VkInstance instance_ = VK_NULL_HANDLE;
    VulkanContext context_;
    std::string name_;
};

} // namespace lumbrix::canvas
