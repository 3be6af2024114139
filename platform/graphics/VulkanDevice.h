#pragma once

#include "platform/graphics/SdlGraphicsDevice.h"

namespace lumbrix {

// The Vulkan back end. The canvas draws only through GL so far, so the device refuses to start
// and selection moves on; the result codes and swapchain choices it will need stand beside it
// (VulkanApi, VulkanSwapchainChoice).
class VulkanDevice : public SdlGraphicsDevice {
public:
    using SdlGraphicsDevice::SdlGraphicsDevice;

    static const char* Refusal();

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Vulkan; }
    void Initialize() override;
    // Never started, so never a swapchain image to draw into.
    bool AcquireFrame() override;
    void Present() override;
};

} // namespace lumbrix
