/*
 * Tests the plain helpers behind the Vulkan path. VulkanApi::Check and IsDeviceLost sort result
 * codes into success, loss and failure. VulkanSwapchainChoice picks the format, extent, image
 * count, transform, alpha mode and usage. VulkanContext::LowestMemoryType picks a memory type.
 * Each helper takes raw numbers as a surface or device would report them, so the cases feed values
 * directly and compare the choice or the exception, with no device needed.
 */
#include "engine/util/Exceptions.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/canvas/vulkan/VulkanApi.h"
#include "backends/canvas/vulkan/VulkanContext.h"
#include "backends/graphics/VulkanSwapchainChoice.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using Extent = VulkanSwapchainChoice::Extent;
using canvas::VulkanApi;

namespace {

TEST(VulkanChoiceTest, CheckSortsResultsIntoSuccessLossAndFailure) {
    enum class Outcome { Returns, Lost, Failed };
    struct Case {
        int32_t result;
        const char* what;
        Outcome outcome;
        std::string message;
    };
    // Zero returns normally. The device-, surface- and full-screen-exclusive-lost codes throw
    // GraphicsDeviceLostException. Every other code, positive ones included, throws
    // InvalidOperationException, whose message names the call and the code.
    const Case cases[] = {
        {0, "vkQueueSubmit", Outcome::Returns, ""},
        {-4, "vkQueueSubmit", Outcome::Lost, "vkQueueSubmit failed with VK_ERROR_DEVICE_LOST."},
        {-1000000000, "vkQueuePresentKHR", Outcome::Lost,
         "vkQueuePresentKHR failed with VK_ERROR_SURFACE_LOST_KHR."},
        {-1000255000, "vkAcquireNextImageKHR", Outcome::Lost,
         "vkAcquireNextImageKHR failed with VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT."},
        {-2, "vkAllocateMemory", Outcome::Failed, "vkAllocateMemory failed with VK_ERROR_OUT_OF_DEVICE_MEMORY."},
        {2, "vkAcquireNextImageKHR", Outcome::Failed, "vkAcquireNextImageKHR failed with VK_TIMEOUT."},
        {1, "vkAcquireNextImageKHR", Outcome::Failed, "vkAcquireNextImageKHR failed with VK_NOT_READY."},
        {5, "vkGetSwapchainImagesKHR", Outcome::Failed, "vkGetSwapchainImagesKHR failed with VK_INCOMPLETE."},
        {1000001003, "vkQueuePresentKHR", Outcome::Failed,
         "vkQueuePresentKHR failed with VK_SUBOPTIMAL_KHR."},
        {-1000001004, "vkQueuePresentKHR", Outcome::Failed,
         "vkQueuePresentKHR failed with VK_ERROR_OUT_OF_DATE_KHR."},
        // A code this build has no name for keeps its number.
        {-1999999999, "vkQueueSubmit", Outcome::Failed, "vkQueueSubmit failed with VkResult -1999999999."},
    };
    for (const Case& c : cases) {
        Outcome outcome = Outcome::Returns;
        std::string message;
        try {
            VulkanApi::Check(c.result, c.what);
        } catch (const GraphicsDeviceLostException& error) {
            outcome = Outcome::Lost;
            message = error.what();
        } catch (const tarvel2d::InvalidOperationException& error) {
            outcome = Outcome::Failed;
            message = error.what();
        }
        EXPECT_EQ(outcome, c.outcome) << c.result;
        EXPECT_EQ(message, c.message) << c.result;
        // IsDeviceLost must agree with Check for every code, so a caller that only tests a result
        // sorts it the same way Check would.
        EXPECT_EQ(VulkanApi::IsDeviceLost(c.result), c.outcome == Outcome::Lost) << c.result;
    }
}

TEST(VulkanChoiceTest, OnlyBgraUnormWithNonLinearSrgbIsAccepted) {
    using F = VkSurfaceFormat;
    // Format 44 with colour space 0 is the only accepted pair. It wins wherever it appears in the
    // list, and 44 with another colour space is passed over.
    EXPECT_EQ(VulkanSwapchainChoice::ChooseFormat({{50, 0}, {44, 0}}), 44u);
    EXPECT_EQ(VulkanSwapchainChoice::ChooseFormat({{44, 1000104001}, {44, 0}}), 44u);
    // An empty list is refused with the same message as a list that has no accepted pair.
    const std::vector<F> refused[] = {{{50, 0}}, {{44, 1000104001}}, {}};
    for (const auto& formats : refused) {
        try {
            VulkanSwapchainChoice::ChooseFormat(formats);
            ADD_FAILURE() << formats.size();
        } catch (const tarvel2d::InvalidOperationException& error) {
            EXPECT_STREQ(error.what(), "The surface does not support a BGRA8 non-linear sRGB format.");
        }
    }
}

TEST(VulkanChoiceTest, ExtentImageCountAndTransform) {
    constexpr uint32_t undefined = VulkanSwapchainChoice::UndefinedExtent;
    // The surface's own extent wins; an undefined one takes the window clamped per side.
    EXPECT_EQ(VulkanSwapchainChoice::ChooseExtent({640, 480}, {800, 600}, {1, 1}, {4096, 4096}),
              (Extent{640, 480}));
    EXPECT_EQ(VulkanSwapchainChoice::ChooseExtent({undefined, undefined}, {800, 600}, {1, 1}, {4096, 4096}),
              (Extent{800, 600}));
    // Only the width needs to be undefined here. The window of 5000 by 10 is clamped per side to
    // 4096 by 64.
    EXPECT_EQ(VulkanSwapchainChoice::ChooseExtent({undefined, 0}, {5000, 10}, {64, 64}, {4096, 4096}),
              (Extent{4096, 64}));
    // A minimum width of 900 above the maximum of 800 leaves no valid extent, so ArgumentException
    // is thrown.
    EXPECT_THROW(VulkanSwapchainChoice::ChooseExtent({undefined, 0}, {800, 600}, {900, 1}, {800, 4096}),
                 tarvel2d::ArgumentException);

    struct Count {
        uint32_t minimum, maximum, expected;
    };
    // The count is one more than the minimum, capped by a nonzero maximum. So 2 and 8 give 3, and
    // 2 and 2 give 2. A maximum of 0 means no cap, so 2 and 0 give 3.
    for (const Count& c : {Count{2, 0, 3}, Count{2, 2, 2}, Count{2, 8, 3}, Count{1, 3, 2}, Count{3, 3, 3}}) {
        EXPECT_EQ(VulkanSwapchainChoice::ImageCount(c.minimum, c.maximum), c.expected)
            << c.minimum << "/" << c.maximum;
    }
    // Transform 0x1 is taken when it is supported, even though the current one is 0x2. Without
    // 0x1, the current transform 0x4 is kept.
    EXPECT_EQ(VulkanSwapchainChoice::PreTransform(0x1 | 0x2, 0x2), 0x1u);
    EXPECT_EQ(VulkanSwapchainChoice::PreTransform(0x2 | 0x4, 0x4), 0x4u);
}

// Opaque where the surface has it, else inherited, pre- then post-multiplied: the frames are opaque.
TEST(VulkanChoiceTest, CompositeAlphaIsTheFirstTheSurfaceOffers) {
    using C = VulkanSwapchainChoice;
    struct Case {
        uint32_t supported;
        uint32_t chosen;
    };
    // The preference runs opaque, inherit, pre-multiplied, post-multiplied. The first supported
    // one is chosen, and an empty set throws.
    const Case cases[] = {
        {C::AlphaOpaque | C::AlphaInherit, C::AlphaOpaque},
        // Mesa's X11 surface of a window with an alpha channel.
        {C::AlphaInherit | C::AlphaPreMultiplied, C::AlphaInherit},
        {C::AlphaPreMultiplied | C::AlphaPostMultiplied, C::AlphaPreMultiplied},
        {C::AlphaPostMultiplied, C::AlphaPostMultiplied},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::CompositeAlpha(c.supported), c.chosen) << c.supported;
    }
    EXPECT_THROW(C::CompositeAlpha(0), tarvel2d::InvalidOperationException);
    // Its images are only copied into.
    EXPECT_EQ(C::ImageUsage(0x1 | 0x2 | 0x10), C::UsageTransferDestination);
    // A usage set without the transfer-destination bit throws PlatformNotSupportedException.
    EXPECT_THROW(C::ImageUsage(0x10), tarvel2d::PlatformNotSupportedException);
}

TEST(VulkanChoiceTest, TheLowestAllowedMemoryTypeWithEveryPropertyWins) {
    using canvas::VulkanContext;
    // Each entry holds one memory type's property bits. The first argument marks the allowed type
    // indices as bits, and the second gives the properties needed.
    const std::vector<uint32_t> types = {0x6, 0x1, 0x7, 0x1};
    // With all four types allowed, type 0 (0x6) lacks 0x1, so type 1 wins. With 0xC only types 2
    // and 3 are allowed, and type 2 (0x7) has 0x1. Asking for 0x6 picks type 0. With only type 0
    // allowed and 0x1 needed, nothing is found.
    EXPECT_EQ(VulkanContext::LowestMemoryType(0xF, 0x1, types), 1u);
    EXPECT_EQ(VulkanContext::LowestMemoryType(0xC, 0x1, types), 2u);
    EXPECT_EQ(VulkanContext::LowestMemoryType(0x8, 0x1, types), 3u);
    EXPECT_EQ(VulkanContext::LowestMemoryType(0xF, 0x6, types), 0u);
    EXPECT_EQ(VulkanContext::LowestMemoryType(0x1, 0x1, types), std::nullopt);
}

} // namespace
