#pragma once

#include "platform/canvas/OsMesaContext.h"
#include "platform/canvas/GlFunctions.h"
#include "platform/graphics/SdlGraphicsDevice.h"
#include "platform/graphics/VulkanEntryPoints.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// The Vulkan back end. The canvas draws each frame on the CPU (OSMesa into a bitmap of the
// device's, as on the Software device); Flush copies the finished bitmap into a host-visible
// staging buffer and records its copy into the device's offscreen image, and Present blits that
// image into the acquired swapchain image and presents it. All GPU work is synchronous: one
// command buffer recorded anew for each submission, one fence for acquisition, no semaphores,
// and a wait for the queue after every submission.
class VulkanDevice : public SdlGraphicsDevice {
public:
    // Set to 1, asks for the Khronos validation layer; used only when it is installed.
    static constexpr const char* ValidationVariable = "LUMBRIX_VULKAN_VALIDATION";
    static constexpr const char* ValidationLayer = "VK_LAYER_KHRONOS_validation";

    // forced: Vulkan is the only kind the run may use (the command line asked for it), so no
    // other back end takes over when it refuses. acceptsCpuDriver: false while a faster back end
    // may still start, so a device that draws on the CPU (lavapipe) is refused with a
    // CpuDriverRefusedException; a forced device always accepts it.
    VulkanDevice(FaultCallback fault, bool forced = false, bool acceptsCpuDriver = true);
    ~VulkanDevice() override;

    // Why the device cannot start on this machine, and what the run does instead.
    static std::string Refusal(const std::string& reason, bool forced);

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Vulkan; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

    // What initialisation enabled: the instance extensions SDL asked for, and the device's.
    const std::vector<std::string>& InstanceExtensions() const { return instanceExtensions_; }
    const std::vector<std::string>& DeviceExtensions() const { return deviceExtensions_; }

protected:
    void FrameFinished() override;
    std::vector<uint8_t> ReadFrame() override;
    // Called after the instance's and again after the device's entry points are resolved; a
    // test wraps them there to count objects or inject results.
    virtual void EntryPointsLoaded(VulkanEntryPoints& entries);

private:
    // A buffer in host-visible, coherent memory, mapped for its whole life.
    struct HostBuffer {
        VkBuffer Buffer = VK_NULL_HANDLE;
        VkDeviceMemory Memory = VK_NULL_HANDLE;
        void* Mapped = nullptr;
        VkDeviceSize Size = 0;
    };

    void CreateInstance(SDL_Window* window);
    void ChoosePhysicalDevice();
    void CreateLogicalDevice();
    void CreateSwapchain();
    void CreateOffscreenImage();
    uint32_t FindMemoryType(uint32_t typeBits, uint32_t properties);
    std::vector<uint32_t> MemoryTypeFlags();
    void CreateHostBuffer(HostBuffer& buffer, VkBufferUsageFlags usage);
    void DestroyHostBuffer(HostBuffer& buffer);
    void PrepareCanvas();
    void BeginRecording();
    void SubmitAndWait();
    void BlitAndPresent();
    void RecordBarrier(VkImage image, uint32_t oldLayout, uint32_t newLayout, uint32_t sourceAccess,
                       uint32_t destinationAccess, uint32_t sourceStages, uint32_t destinationStages);
    void Resize();
    void DestroySwapchain();
    void DestroyImage();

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
    VkImage offscreen_ = VK_NULL_HANDLE;
    VkDeviceMemory offscreenMemory_ = VK_NULL_HANDLE;
    uint32_t queueFamily_ = 0;
    uint32_t format_ = 0;
    uint32_t offscreenLayout_ = 0;
    uint32_t imageIndex_ = 0;
    bool acquired_ = false;
    bool forced_ = false;
    bool acceptsCpuDriver_ = true;

    // The frame's way in: the canvas's bitmap, the staging buffer it is copied into, and the
    // buffer a read-back lands in (made at the first ReadPixels of an image size).
    std::unique_ptr<canvas::OsMesaContext> context_;
    std::unique_ptr<canvas::GlFunctions> gl_;
    std::vector<uint8_t> pixels_;
    HostBuffer upload_;
    HostBuffer readback_;
    // The command buffer holds a recording not yet submitted, begun with the offscreen image in
    // layoutAtBegin_.
    bool recording_ = false;
    uint32_t layoutAtBegin_ = 0;
};

} // namespace lumbrix
