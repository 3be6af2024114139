#pragma once

#include "platform/graphics/SdlGraphicsDevice.h"

#include <string>

namespace lumbrix {

// The Vulkan back end. The canvas draws only through GL so far, so the device refuses to start
// and selection moves on; the result codes and swapchain choices it will need stand beside it
// (VulkanApi, VulkanSwapchainChoice).
class VulkanDevice : public SdlGraphicsDevice {
public:
    // forced: Vulkan is the only kind the run may use (the command line asked for it), so no
    // other back end takes over when it refuses.
    VulkanDevice(FaultCallback fault, bool forced = false);

    // Why the device cannot start; it names the back ends taking over only when there are any.
    static std::string Refusal(bool forced);

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Vulkan; }
    void Initialize() override;
    // Never started, so never a swapchain image to draw into.
    bool AcquireFrame() override;
    void Present() override;

private:
    bool forced_ = false;
};

} // namespace lumbrix
