#pragma once

#include <cstdint>
#include <vector>

namespace lumbrix {

// A surface format as Vulkan lists it: format, then colour space.
struct VkSurfaceFormat {
    uint32_t Format = 0;
    uint32_t ColorSpace = 0;
};

// What the swapchain is made with, from what the surface and the physical device report.
class VulkanSwapchainChoice {
public:
    static constexpr uint32_t FormatB8G8R8A8Unorm = 44;
    static constexpr uint32_t ColorSpaceSrgbNonlinear = 0;
    static constexpr uint32_t TransformIdentity = 0x1;
    // The surface leaves the size to the swapchain.
    static constexpr uint32_t UndefinedExtent = 0xFFFFFFFFu;

    struct Extent {
        uint32_t Width = 0;
        uint32_t Height = 0;
        bool operator==(const Extent&) const = default;
    };

    static constexpr uint32_t DeviceTypeCpu = 4;

    // Whether a chosen physical device of this type is passed over: a CPU driver (lavapipe,
    // SwiftShader) unless it is accepted.
    static bool PassesOver(uint32_t deviceType, bool acceptsCpuDriver) {
        return deviceType == DeviceTypeCpu && !acceptsCpuDriver;
    }

    // B8G8R8A8_UNORM with non-linear sRGB, or an InvalidOperationException.
    static uint32_t ChooseFormat(const std::vector<VkSurfaceFormat>& formats);
    // The current extent, or when it is undefined the window's pixel size clamped into the limits.
    static Extent ChooseExtent(Extent current, Extent window, Extent minimum, Extent maximum);
    // One more than the minimum, capped by a maximum that is not 0.
    static uint32_t ImageCount(uint32_t minimum, uint32_t maximum);
    static uint32_t PreTransform(uint32_t supported, uint32_t current);

    static constexpr uint32_t UsageTransferDestination = 0x2;
    static constexpr uint32_t AlphaOpaque = 0x1;
    static constexpr uint32_t AlphaPreMultiplied = 0x2;
    static constexpr uint32_t AlphaPostMultiplied = 0x4;
    static constexpr uint32_t AlphaInherit = 0x8;
    // The frame is copied into the swapchain's image, so that is all it is made for; a surface whose
    // images cannot be copied into is a PlatformNotSupportedException.
    static uint32_t ImageUsage(uint32_t supported);
    // Opaque where offered; else what the window system does with it, then either kind of alpha (the
    // frames are opaque, so each shows them alike); a surface offering none is an
    // InvalidOperationException.
    static uint32_t CompositeAlpha(uint32_t supported);
};

} // namespace lumbrix
