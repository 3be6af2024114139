#pragma once

#include "backends/canvas/vulkan/VulkanApi.h"
#include "backends/canvas/vulkan/VulkanEntryPoints.h"
#include "backends/canvas/vulkan/VulkanValidation.h"
#include "backends/graphics/SdlGraphicsDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

namespace canvas {
class VulkanCanvas;
}
using canvas::VulkanApi;
using canvas::VulkanEntryPoints;

// The Vulkan back end. Its canvas (canvas::VulkanCanvas) draws each frame on the GPU into an
// offscreen image of the swapchain's format and size; Flush submits the frame and waits for it, and
// Present blits that image into the acquired swapchain image and presents it. The device's own GPU
// work is synchronous: one command buffer recorded anew for each presentation, one fence for
// acquisition, no semaphores, and a wait for the queue after every submission. The Khronos
// validation layer checks every call when asked for (VulkanValidation), and any layer's messages
// are logged.
class VulkanDevice : public SdlGraphicsDevice {
public:
    // Set to 1, asks for the Khronos validation layer; used only when it is installed.
    static constexpr const char* ValidationVariable = canvas::VulkanValidation::Variable;
    static constexpr const char* ValidationLayer = canvas::VulkanValidation::Layer;

    // forced: Vulkan is the only kind the run may use (the command line asked for it), so no
    // other back end takes over when it refuses. acceptsCpuDriver: false while a faster back end
    // may still start, so a device that draws on the CPU (lavapipe) is refused with a
    // CpuDriverRefusedException; a forced device always accepts it.
    VulkanDevice(FaultCallback fault, bool forced = false, bool acceptsCpuDriver = true);
    ~VulkanDevice() override;

    // Why the device cannot start on this machine, and what the run does instead.
    static std::string Refusal(const std::string& reason, bool forced);
    // The window's surface offers no format the canvas draws in. The display decides what it
    // offers, not the driver: a display of fewer than 24 bits of colour offers none (its depth
    // in bits, 0 when unknown).
    static std::string FormatRefusal(const std::string& reason, int displayBits, bool forced);

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Vulkan; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

    // What initialisation enabled: the instance extensions SDL asked for, and the device's.
    const std::vector<std::string>& InstanceExtensions() const { return instanceExtensions_; }
    const std::vector<std::string>& DeviceExtensions() const { return deviceExtensions_; }
    // Whether the validation layer checks this device's calls, synchronisation included.
    bool Validating() const { return validation_ != nullptr && validation_->Validating(); }

protected:
    // Called after the instance's and again after the device's entry points are resolved; a
    // test wraps them there to count objects or inject results.
    virtual void EntryPointsLoaded(VulkanEntryPoints& entries);

private:
    void CreateInstance(SDL_Window* window);
    void ChoosePhysicalDevice();
    void CreateLogicalDevice();
    void CreateSwapchain();
    void PrepareCanvas();
    canvas::VulkanCanvas& Drawing();
    void BlitAndPresent();
    void RecordBarrier(VkImage image, uint32_t oldLayout, uint32_t newLayout, uint32_t sourceAccess,
                       uint32_t destinationAccess, uint32_t sourceStages, uint32_t destinationStages);
    void Resize();
    void DestroySwapchain();

    VulkanEntryPoints vk_;
    std::vector<VkImage> swapchainImages_;
    std::vector<std::string> instanceExtensions_;
    std::vector<std::string> deviceExtensions_;
    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    VkSurfaceKHR windowSurface_ = VK_NULL_HANDLE;
    VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    uint32_t queueFamily_ = 0;
    uint32_t format_ = 0;
    uint32_t imageIndex_ = 0;
    bool acquired_ = false;
    bool forced_ = false;
    bool acceptsCpuDriver_ = true;
    std::unique_ptr<canvas::VulkanValidation> validation_;
};

} // namespace lumbrix
