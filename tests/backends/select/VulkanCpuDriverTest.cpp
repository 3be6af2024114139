/*
 * Checks that the Vulkan device refuses a CPU driver unless it is forced or told to accept one,
 * and that it keeps GPU devices. It runs the real driver on an Xvfb display with the reported
 * device type swapped. TypedVulkanDevice replaces the loaded GetPhysicalDeviceProperties pointer
 * with ReportedProperties, which calls the saved real function and then overwrites deviceType with
 * reportedType. Each case therefore only sets reportedType before building its device.
 */
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/VulkanDevice.h"
#include "tests/support/Needs.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

// The type every physical device reports to the device under test, whatever the driver is.
VkPhysicalDeviceType reportedType = VK_PHYSICAL_DEVICE_TYPE_CPU;
// The driver's own function, saved by EntryPointsLoaded; ReportedProperties calls it first so
// every other property stays real.
PFN_vkGetPhysicalDeviceProperties realProperties = nullptr;

void ReportedProperties(VkPhysicalDevice device, VkPhysicalDeviceProperties* properties) {
    realProperties(device, properties);
    properties->deviceType = reportedType;
}

class TypedVulkanDevice : public VulkanDevice {
public:
    using VulkanDevice::VulkanDevice;

protected:
    // Swaps in the wrapper once the entry points are loaded. The second check keeps realProperties
    // from ever pointing at ReportedProperties itself, which would make the wrapper call itself
    // without end; a null pointer is left as it is.
    void EntryPointsLoaded(VulkanEntryPoints& entries) override {
        if (entries.GetPhysicalDeviceProperties != nullptr &&
            entries.GetPhysicalDeviceProperties != &ReportedProperties) {
            realProperties = entries.GetPhysicalDeviceProperties;
            entries.GetPhysicalDeviceProperties = &ReportedProperties;
        }
    }
};

// The real driver on a private X server (Mesa's CPU driver here and on CI), its device type
// reported as the case says.
TEST(VulkanCpuDriverTest, ACpuDeviceIsRefusedUnlessAcceptedAndAGpuIsKept) {
    // Makes SDL's video subsystem go through X11, the only display the test provides.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    XvfbDisplay display;
    LUMBRIX_NEEDS(display.Running(), "an X server: " << display.Problem());
    const std::optional<std::string> refusal = test::VulkanRefusal();
    LUMBRIX_NEEDS(!refusal, "a Vulkan driver: " << *refusal);
    struct Case {
        const char* name;
        VkPhysicalDeviceType type;
        bool forced;
        bool accepts;
        bool refused;
    };
    const Case cases[] = {
        {"a CPU driver while others may start", VK_PHYSICAL_DEVICE_TYPE_CPU, false, false, true},
        {"a CPU driver as the last resort", VK_PHYSICAL_DEVICE_TYPE_CPU, false, true, false},
        {"a CPU driver asked for by name", VK_PHYSICAL_DEVICE_TYPE_CPU, true, false, false},
        {"a discrete GPU", VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, false, false, false},
        {"an integrated GPU", VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, false, false, false},
    };
    // Video is started once for all five cases and quit after the loop.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reportedType = c.type;
        // The message callback drops every message. Forced and accepts are the two ways a CPU
        // device is let through, so only the first case expects a refusal.
        TypedVulkanDevice device([](const std::string&) {}, c.forced, c.accepts);
        if (c.refused) {
            try {
                device.Initialize();
                ADD_FAILURE() << "started";
            } catch (const CpuDriverRefusedException& error) {
                // The driver's own name, as the log's rejection shows it.
                EXPECT_THAT(error.what(), ::testing::MatchesRegex("only a CPU Vulkan driver \\(.+\\)"));
            }
        } else {
            EXPECT_NO_THROW(device.Initialize());
        }
        // Disposed whether Initialize threw or not, before the next case changes reportedType.
        device.Dispose();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
