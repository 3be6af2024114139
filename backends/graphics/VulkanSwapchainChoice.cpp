/*
 * Picks the swapchain's format, extent, image count, transform, usage and composite alpha from
 * what the surface reports; each choice is a separate static function with no shared state, and
 * those that find nothing usable throw.
 */
#include "backends/graphics/VulkanSwapchainChoice.h"

#include "engine/util/Exceptions.h"

#include <string>

namespace lumbrix {

namespace {

// A range whose minimum is above its maximum is an ArgumentException rather than a silent pick of
// either end.
uint32_t Clamp(uint32_t value, uint32_t minimum, uint32_t maximum) {
    if (minimum > maximum) {
        throw tarvel2d::ArgumentException("'" + std::to_string(minimum) + "' cannot be greater than " +
                                          std::to_string(maximum) + ".");
    }
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

} // namespace

// Only that one pairing is accepted, wherever it sits in the list; an empty list, or that format
// in another colour space, throws.
uint32_t VulkanSwapchainChoice::ChooseFormat(const std::vector<VkSurfaceFormat>& formats) {
    for (const VkSurfaceFormat& format : formats) {
        if (format.Format == FormatB8G8R8A8Unorm && format.ColorSpace == ColorSpaceSrgbNonlinear) {
            return FormatB8G8R8A8Unorm;
        }
    }
    throw tarvel2d::InvalidOperationException("The surface does not support a BGRA8 non-linear sRGB format.");
}

VulkanSwapchainChoice::Extent VulkanSwapchainChoice::ChooseExtent(Extent current, Extent window,
                                                                  Extent minimum, Extent maximum) {
    // A size the surface fixes is used as it is, without the limits; only the width is tested for
    // the undefined marker. Otherwise a 1920×1080 window with limits 1×1 to 1280×720 gets
    // 1280×720.
    if (current.Width != UndefinedExtent) {
        return current;
    }
    return {Clamp(window.Width, minimum.Width, maximum.Width),
            Clamp(window.Height, minimum.Height, maximum.Height)};
}

uint32_t VulkanSwapchainChoice::ImageCount(uint32_t minimum, uint32_t maximum) {
    // Minimum 2 with maximum 3 gives 3; minimum 3 with maximum 3 stays 3; a maximum of 0 means no
    // cap, so minimum 2 gives 3.
    uint32_t count = minimum + 1;
    return (maximum != 0 && maximum < count) ? maximum : count;
}

uint32_t VulkanSwapchainChoice::PreTransform(uint32_t supported, uint32_t current) {
    return (supported & TransformIdentity) != 0 ? TransformIdentity : current;
}

uint32_t VulkanSwapchainChoice::ImageUsage(uint32_t supported) {
    if ((supported & UsageTransferDestination) == 0) {
        throw tarvel2d::PlatformNotSupportedException(
            "The window's Vulkan surface cannot be copied into (no VK_IMAGE_USAGE_TRANSFER_DST_BIT).");
    }
    return UsageTransferDestination;
}

uint32_t VulkanSwapchainChoice::CompositeAlpha(uint32_t supported) {
    // The order sets the preference when several bits are set: a surface offering both Inherit and
    // PreMultiplied gets Inherit.
    for (uint32_t alpha : {AlphaOpaque, AlphaInherit, AlphaPreMultiplied, AlphaPostMultiplied}) {
        if ((supported & alpha) != 0)
            return alpha;
    }
    throw tarvel2d::InvalidOperationException("The window's Vulkan surface offers no composite alpha mode.");
}

} // namespace lumbrix
