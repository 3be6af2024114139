/*
 * Runs VulkanDevice on a real Vulkan driver under a private X server and checks what it asks of
 * Vulkan. RecordedVulkanDevice swaps the device's entry points for the hooks below: each hook logs
 * into the global recorder, and some also take a scripted result, then call the driver's own
 * function saved in `real`. The fixture points `recorder` at its own VulkanRecorder before any
 * device is made and clears it only after the device is gone, so every creation and destruction is
 * logged. The tests drive frames through AcquireFrame, Canvas, Flush and Present, then compare the
 * logged calls, counts, blit regions and pixels read back against what each case expects.
 */
#include "backends/graphics/VulkanDevice.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/DrawCheck.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/graphics/ValidationFrame.h"
#include "backends/graphics/SdlCompat.h"
#include "tests/support/Needs.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <thread>

using namespace lumbrix;
using ::testing::HasSubstr;

namespace {

// What the device asked of Vulkan, and results to report instead of the driver's.
struct Injection {
    // Reported in place of the driver's answer; when CallsThrough is false the real call is
    // skipped entirely, so nothing it would do, such as signalling a fence, happens.
    VkResult Result;
    // The real call runs first (so a suboptimal acquisition still signals the fence) and its
    // success is reported as Result.
    bool CallsThrough = false;
};

// The log shared by every hook and the tests; the fixture owns one per test, and the looping tests
// reset it by assignment before each case.
struct VulkanRecorder {
    // "+Kind" is pushed only when a creation returned VK_SUCCESS and "-Kind" only for a non-null
    // handle, so the two counts balance exactly when every object that was really made was
    // destroyed.
    std::vector<std::string> Events; // "+Image", "-Image", ... in call order
    // Keyed by the Vulkan function name, such as "vkQueueSubmit"; each call to that function
    // consumes the front entry, and a function with no entries left gets the driver's result.
    std::map<std::string, std::deque<Injection>> Injections;
    // Applied to the driver's answer after each successful capabilities query, so a test can
    // rewrite what the surface offers before the swapchain is made.
    std::function<void(VkSurfaceCapabilitiesKHR&)> Capabilities;
    // Each create info is copied before the creation runs, so attempts that fail are recorded too.
    std::vector<VkSwapchainCreateInfoKHR> Swapchains;
    // The extent of every image asked for, in order, including any whose creation failed.
    std::vector<VkExtent3D> Images;
    // Every blit region recorded into a command buffer, across all frames.
    std::vector<VkImageBlit> Blits;
    // Counted only when the real present runs, so a present answered by an injection alone is not
    // counted.
    int Presents = 0;
    // Counts recorded copy commands, not their execution on the GPU.
    int ReadBacks = 0;
    int BufferToImageCopies = 0;

    // Counts exact matches, so "+Image" does not count "-Image".
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(Events.begin(), Events.end(), event));
    }
    // Pops one injection per call, so {{VK_ERROR_OUT_OF_DATE_KHR}} affects only the next call of
    // that function; a missing key or an emptied queue yields nullopt and the call runs normally.
    std::optional<Injection> Next(const std::string& function) {
        auto found = Injections.find(function);
        if (found == Injections.end() || found->second.empty()) {
            return std::nullopt;
        }
        Injection injection = found->second.front();
        found->second.pop_front();
        return injection;
    }
};

// Global because the hooks are plain function pointers with nowhere to carry state; it must point
// at a live recorder whenever a hooked call can run.
VulkanRecorder* recorder = nullptr;
// The driver's own entry points, saved by EntryPointsLoaded before a hook takes each one's place.
VulkanEntryPoints real;

// Three paths: no injection runs the real call; an injection without CallsThrough returns its
// Result untouched; one with CallsThrough runs the call and swaps only a success. For example
// {VK_SUBOPTIMAL_KHR, true} gives VK_SUBOPTIMAL_KHR after a successful acquisition, while a real
// failure still comes through as the driver's error.
template <typename Call> VkResult Scripted(const char* function, Call call) {
    if (std::optional<Injection> injection = recorder->Next(function)) {
        if (!injection->CallsThrough) {
            return injection->Result;
        }
        const VkResult result = call();
        return result == VK_SUCCESS ? injection->Result : result;
    }
    return call();
}

// Passes the result through unchanged and logs only success, so an injected failure leaves no
// "+Kind" that would demand a matching destruction.
VkResult Made(const char* kind, VkResult result) {
    if (result == VK_SUCCESS) {
        recorder->Events.push_back(std::string("+") + kind);
    }
    return result;
}

// Null handles are skipped because releasing a half-made device may destroy handles never created,
// and logging them would unbalance the counts.
void Destroyed(const char* kind, uint64_t handle) {
    if (handle != 0) {
        recorder->Events.push_back(std::string("-") + kind);
    }
}

namespace hooks {

// Each destroy hook logs before forwarding, so the event order matches the order the device
// released things.
VKAPI_ATTR void VKAPI_CALL DestroyInstance(VkInstance instance, const VkAllocationCallbacks* allocator) {
    Destroyed("Instance", reinterpret_cast<uint64_t>(instance));
    real.DestroyInstance(instance, allocator);
}
VKAPI_ATTR void VKAPI_CALL DestroySurfaceKHR(VkInstance instance, VkSurfaceKHR surface,
                                             const VkAllocationCallbacks* allocator) {
    Destroyed("Surface", reinterpret_cast<uint64_t>(surface));
    real.DestroySurfaceKHR(instance, surface, allocator);
}
// The real query runs first; the test's rewrite sees only answers the driver really gave.
VKAPI_ATTR VkResult VKAPI_CALL GetPhysicalDeviceSurfaceCapabilitiesKHR(
    VkPhysicalDevice device, VkSurfaceKHR surface, VkSurfaceCapabilitiesKHR* capabilities) {
    const VkResult result = real.GetPhysicalDeviceSurfaceCapabilitiesKHR(device, surface, capabilities);
    if (result == VK_SUCCESS && recorder->Capabilities) {
        recorder->Capabilities(*capabilities);
    }
    return result;
}
VKAPI_ATTR VkResult VKAPI_CALL GetPhysicalDeviceSurfaceFormatsKHR(VkPhysicalDevice device,
                                                                  VkSurfaceKHR surface, uint32_t* count,
                                                                  VkSurfaceFormatKHR* formats) {
    // Only the call that fills the formats array is scripted; the count query with a null array
    // always reaches the driver, so an injected VK_INCOMPLETE lands on the fetch itself.
    auto call = [&] { return real.GetPhysicalDeviceSurfaceFormatsKHR(device, surface, count, formats); };
    return formats == nullptr ? call() : Scripted("vkGetPhysicalDeviceSurfaceFormatsKHR", call);
}
// Creation hooks forward the arguments unchanged and log through Made.
VKAPI_ATTR VkResult VKAPI_CALL CreateDevice(VkPhysicalDevice physical, const VkDeviceCreateInfo* info,
                                            const VkAllocationCallbacks* allocator, VkDevice* device) {
    return Made("Device", real.CreateDevice(physical, info, allocator, device));
}
VKAPI_ATTR void VKAPI_CALL DestroyDevice(VkDevice device, const VkAllocationCallbacks* allocator) {
    Destroyed("Device", reinterpret_cast<uint64_t>(device));
    real.DestroyDevice(device, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateCommandPool(VkDevice device, const VkCommandPoolCreateInfo* info,
                                                 const VkAllocationCallbacks* allocator,
                                                 VkCommandPool* pool) {
    return Made("CommandPool", real.CreateCommandPool(device, info, allocator, pool));
}
VKAPI_ATTR void VKAPI_CALL DestroyCommandPool(VkDevice device, VkCommandPool pool,
                                              const VkAllocationCallbacks* allocator) {
    Destroyed("CommandPool", reinterpret_cast<uint64_t>(pool));
    real.DestroyCommandPool(device, pool, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateFence(VkDevice device, const VkFenceCreateInfo* info,
                                           const VkAllocationCallbacks* allocator, VkFence* fence) {
    return Made("Fence", real.CreateFence(device, info, allocator, fence));
}
VKAPI_ATTR void VKAPI_CALL DestroyFence(VkDevice device, VkFence fence,
                                        const VkAllocationCallbacks* allocator) {
    Destroyed("Fence", reinterpret_cast<uint64_t>(fence));
    real.DestroyFence(device, fence, allocator);
}
// The info is pushed before the creation, so a swapchain that fails to be made still appears in
// Swapchains.
VKAPI_ATTR VkResult VKAPI_CALL CreateSwapchainKHR(VkDevice device, const VkSwapchainCreateInfoKHR* info,
                                                  const VkAllocationCallbacks* allocator,
                                                  VkSwapchainKHR* swapchain) {
    recorder->Swapchains.push_back(*info);
    return Made("Swapchain", real.CreateSwapchainKHR(device, info, allocator, swapchain));
}
VKAPI_ATTR void VKAPI_CALL DestroySwapchainKHR(VkDevice device, VkSwapchainKHR swapchain,
                                               const VkAllocationCallbacks* allocator) {
    Destroyed("Swapchain", reinterpret_cast<uint64_t>(swapchain));
    real.DestroySwapchainKHR(device, swapchain, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateImage(VkDevice device, const VkImageCreateInfo* info,
                                           const VkAllocationCallbacks* allocator, VkImage* image) {
    recorder->Images.push_back(info->extent);
    return Made("Image", real.CreateImage(device, info, allocator, image));
}
VKAPI_ATTR void VKAPI_CALL DestroyImage(VkDevice device, VkImage image,
                                        const VkAllocationCallbacks* allocator) {
    Destroyed("Image", reinterpret_cast<uint64_t>(image));
    real.DestroyImage(device, image, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateBuffer(VkDevice device, const VkBufferCreateInfo* info,
                                            const VkAllocationCallbacks* allocator, VkBuffer* buffer) {
    return Made("Buffer", real.CreateBuffer(device, info, allocator, buffer));
}
VKAPI_ATTR void VKAPI_CALL DestroyBuffer(VkDevice device, VkBuffer buffer,
                                         const VkAllocationCallbacks* allocator) {
    Destroyed("Buffer", reinterpret_cast<uint64_t>(buffer));
    real.DestroyBuffer(device, buffer, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL AllocateMemory(VkDevice device, const VkMemoryAllocateInfo* info,
                                              const VkAllocationCallbacks* allocator,
                                              VkDeviceMemory* memory) {
    // Made wraps Scripted, so an injected allocation failure returns without ever calling the
    // driver and logs no "+Memory".
    return Made("Memory", Scripted("vkAllocateMemory",
                                   [&] { return real.AllocateMemory(device, info, allocator, memory); }));
}
VKAPI_ATTR void VKAPI_CALL FreeMemory(VkDevice device, VkDeviceMemory memory,
                                      const VkAllocationCallbacks* allocator) {
    Destroyed("Memory", reinterpret_cast<uint64_t>(memory));
    real.FreeMemory(device, memory, allocator);
}
VKAPI_ATTR VkResult VKAPI_CALL AcquireNextImageKHR(VkDevice device, VkSwapchainKHR swapchain,
                                                   uint64_t timeout, VkSemaphore semaphore, VkFence fence,
                                                   uint32_t* index) {
    // Acquisitions are scriptable so tests can force out-of-date, suboptimal, timeout and loss
    // results on a real swapchain.
    return Scripted("vkAcquireNextImageKHR", [&] {
        return real.AcquireNextImageKHR(device, swapchain, timeout, semaphore, fence, index);
    });
}
VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit(VkQueue queue, uint32_t count, const VkSubmitInfo* submits,
                                           VkFence fence) {
    return Scripted("vkQueueSubmit", [&] { return real.QueueSubmit(queue, count, submits, fence); });
}
VKAPI_ATTR VkResult VKAPI_CALL QueuePresentKHR(VkQueue queue, const VkPresentInfoKHR* info) {
    // The counter sits inside the real call's lambda: an injection without CallsThrough skips it,
    // one with CallsThrough counts it.
    return Scripted("vkQueuePresentKHR", [&] {
        ++recorder->Presents;
        return real.QueuePresentKHR(queue, info);
    });
}
// Counts uploads from host memory into an image; the tests expect none, since frames are drawn on
// the GPU.
VKAPI_ATTR void VKAPI_CALL CmdCopyBufferToImage(VkCommandBuffer commands, VkBuffer buffer, VkImage image,
                                                VkImageLayout layout, uint32_t count,
                                                const VkBufferImageCopy* regions) {
    ++recorder->BufferToImageCopies;
    real.CmdCopyBufferToImage(commands, buffer, image, layout, count, regions);
}
// Each read-back of the offscreen image into a buffer, as ReadPixels does.
VKAPI_ATTR void VKAPI_CALL CmdCopyImageToBuffer(VkCommandBuffer commands, VkImage image, VkImageLayout layout,
                                                VkBuffer buffer, uint32_t count,
                                                const VkBufferImageCopy* regions) {
    ++recorder->ReadBacks;
    real.CmdCopyImageToBuffer(commands, image, layout, buffer, count, regions);
}
VKAPI_ATTR void VKAPI_CALL CmdBlitImage(VkCommandBuffer commands, VkImage source, VkImageLayout sourceLayout,
                                        VkImage target, VkImageLayout targetLayout, uint32_t count,
                                        const VkImageBlit* regions, VkFilter filter) {
    // Regions are copied out because the caller's array need not outlive the command.
    recorder->Blits.insert(recorder->Blits.end(), regions, regions + count);
    real.CmdBlitImage(commands, source, sourceLayout, target, targetLayout, count, regions, filter);
}

} // namespace hooks

// The device with its Vulkan calls routed through the recorder.
class RecordedVulkanDevice : public VulkanDevice {
public:
    using VulkanDevice::VulkanDevice;

protected:
    // A pointer is swapped only when the driver supplied it and it is not already the hook;
    // without the second test a table passed through twice would store the hook in `real`, and the
    // hook would then call itself.
    void EntryPointsLoaded(VulkanEntryPoints& entries) override {
#define LUMBRIX_HOOK(name)                                                                                   \
    if (entries.name != nullptr && entries.name != &hooks::name) {                                           \
        real.name = entries.name;                                                                            \
        entries.name = &hooks::name;                                                                         \
    }
        // Each line expands to the guarded swap above for one entry point; the hook must carry the
        // same name as the member it replaces.
        LUMBRIX_HOOK(DestroyInstance)
        LUMBRIX_HOOK(DestroySurfaceKHR)
        LUMBRIX_HOOK(GetPhysicalDeviceSurfaceCapabilitiesKHR)
        LUMBRIX_HOOK(GetPhysicalDeviceSurfaceFormatsKHR)
        LUMBRIX_HOOK(CreateDevice)
        LUMBRIX_HOOK(DestroyDevice)
        LUMBRIX_HOOK(CreateCommandPool)
        LUMBRIX_HOOK(DestroyCommandPool)
        LUMBRIX_HOOK(CreateFence)
        LUMBRIX_HOOK(DestroyFence)
        LUMBRIX_HOOK(CreateSwapchainKHR)
        LUMBRIX_HOOK(DestroySwapchainKHR)
        LUMBRIX_HOOK(CreateImage)
        LUMBRIX_HOOK(DestroyImage)
        LUMBRIX_HOOK(CreateBuffer)
        LUMBRIX_HOOK(DestroyBuffer)
        LUMBRIX_HOOK(AllocateMemory)
        LUMBRIX_HOOK(FreeMemory)
        LUMBRIX_HOOK(AcquireNextImageKHR)
        LUMBRIX_HOOK(QueueSubmit)
        LUMBRIX_HOOK(QueuePresentKHR)
        LUMBRIX_HOOK(CmdCopyBufferToImage)
        LUMBRIX_HOOK(CmdCopyImageToBuffer)
        LUMBRIX_HOOK(CmdBlitImage)
#undef LUMBRIX_HOOK
    }
};

// Reads one pixel from a tightly packed frame four bytes per pixel, width times four bytes per
// row, returning the bytes in stored order; the tests read them as red, green, blue and alpha.
std::array<int, 4> Rgba(const std::vector<uint8_t>& frame, int width, int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Real windows on a private X server; each test starts a device of its own on the Vulkan driver
// there (Mesa's CPU driver on CI). Without a driver, the tests check the refusal instead.
class VulkanDeviceTest : public ::testing::Test {
protected:
    // The x11 driver is forced before SDL starts so windows open on the private server, which is
    // started once for the whole suite.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        display_ = new XvfbDisplay();
    }
    // The server outlives every test in the suite and is stopped only here.
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    // Skips when no X server is running; the recorder is set before any device exists, so its very
    // first entry points log.
    void SetUp() override {
        LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        recorder = &recorder_;
    }
    // The device goes first so its destruction hooks still log into a live recorder; SDL shuts
    // down only after the device has released its window.
    void TearDown() override {
        device_.reset();
        recorder = nullptr;
        SDL_Quit();
    }

    // The started device, shown; null (with the refusal checked) where Vulkan does not start.
    // Unless told it runs without, the device runs under the validation layer.
    RecordedVulkanDevice* Start(bool validated = true) {
        // With no usable Vulkan, no device is made; the refusal's wording is checked instead and
        // callers see null.
        if (std::optional<std::string> refusal = lumbrix::test::VulkanRefusal()) {
            EXPECT_THAT(*refusal, HasSubstr("; OpenGL or Software is used instead."));
            return nullptr;
        }
        // The callback records every fault point the device passes through and throws at the one
        // named by failAt_.
        device_ = std::make_unique<RecordedVulkanDevice>([this](const std::string& point) {
            points_.push_back(point);
            if (point == failAt_) {
                throw tarvel2d::InvalidOperationException("Injected at " + point);
            }
        });
        device_->Initialize();
        // The tests ask for the validation layer; CI installs it.
        if (validated && lumbrix::test::MustReachEverything()) {
            // Checked only when the caller asked for validation and the environment demands every
            // test really run.
            EXPECT_TRUE(device_->Validating()) << "the Vulkan validation layer (vulkan-validationlayers)";
        }
        // Shown and synced before returning, so the first acquisition sizes the swapchain from the
        // real drawable.
        SDL_ShowWindow(device_->Window());
        SdlCompat::SyncWindow(device_->Window());
        return device_.get();
    }

    // One full frame cycle; a failed acquisition assertion returns from this helper only, not from
    // the calling test.
    static void Frame(VulkanDevice& device, uint32_t argb) {
        ASSERT_TRUE(device.AcquireFrame());
        device.Canvas().Clear(argb);
        device.Flush();
        device.Present();
    }

    // Every object made was destroyed, and the device and instance went after what they held.
    void ExpectEverythingReleased() {
        // For each kind the creations and destructions must balance, whatever failed along the
        // way.
        for (const char* kind :
             {"Device", "CommandPool", "Fence", "Swapchain", "Image", "Buffer", "Memory"}) {
            EXPECT_EQ(recorder_.Count(std::string("+") + kind), recorder_.Count(std::string("-") + kind))
                << kind;
        }
        // The surface and instance are each destroyed exactly once.
        EXPECT_EQ(recorder_.Count("-Surface"), 1);
        EXPECT_EQ(recorder_.Count("-Instance"), 1);
        const auto& events = recorder_.Events;
        // The index one past the last occurrence of an event, via the reverse iterator's base; an
        // event never logged yields zero.
        auto last = [&](const std::string& event) {
            return std::find(events.rbegin(), events.rend(), event).base() - events.begin();
        };
        // Everything made from the device must be destroyed before the device itself.
        for (const char* kind : {"-CommandPool", "-Fence", "-Swapchain", "-Image", "-Buffer", "-Memory"}) {
            EXPECT_LT(last(kind), last("-Device")) << kind;
        }
        // Device before surface, surface before instance: each goes after what it held.
        EXPECT_LT(last("-Device"), last("-Surface"));
        EXPECT_LT(last("-Surface"), last("-Instance"));
    }

    // One server for the suite, shared by every test through this static.
    static inline XvfbDisplay* display_ = nullptr;
    VulkanRecorder recorder_;
    std::unique_ptr<RecordedVulkanDevice> device_;
    std::vector<std::string> points_;
    std::string failAt_;
};

// Before any acquisition the only fault point passed is "after-device", and no swapchain exists
// yet.
TEST_F(VulkanDeviceTest, StartsAndReadsTheValidationGradientBackFromTheOffscreenImage) {
    VulkanDevice* device = Start();
    if (device == nullptr) {
        return;
    }
    EXPECT_EQ(points_, std::vector<std::string>{"after-device"});
    EXPECT_NE(SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_VULKAN, 0u);
    EXPECT_THAT(device->InstanceExtensions(), ::testing::Contains("VK_KHR_surface"));
    EXPECT_EQ(device->DeviceExtensions(), std::vector<std::string>{"VK_KHR_swapchain"});
    EXPECT_EQ(recorder_.Count("+Swapchain"), 0); // the first acquisition makes it
    // Reading pixels needs an acquired frame; before the first one it throws with this exact
    // message.
    try {
        device->ReadPixels();
        ADD_FAILURE();
    } catch (const tarvel2d::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "No frame is acquired.");
    }

    // The first acquisition builds the swapchain and passes the surface fault points before and
    // after it.
    ASSERT_TRUE(device->AcquireFrame());
    EXPECT_EQ(points_, (std::vector<std::string>{"after-device", "before-surface", "after-surface"}));
    EXPECT_EQ(device->Width(), 800);
    EXPECT_EQ(device->Height(), 600);
    // Draws the validation gradient across the full 800 by 600 frame.
    DrawCheck::Draw(&device->Canvas(), 800, 600);
    device->Flush();
    std::vector<uint8_t> frame = device->ReadPixels();
    // 800 × 600 pixels × 4 bytes = 1,920,000 bytes, read back in a single copy.
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    EXPECT_EQ(recorder_.ReadBacks, 1);
    // Red at the start of the gradient, blue at its end, purple half way; opaque throughout.
    const auto topLeft = Rgba(frame, 800, 0, 0);
    const auto centre = Rgba(frame, 800, 400, 300);
    const auto bottomRight = Rgba(frame, 800, 799, 599);
    // Thresholds allow a few steps of rounding: red at or above 250 at the start, blue at or above
    // 250 at the end, and about 128 of each half way.
    EXPECT_GE(topLeft[0], 250);
    EXPECT_LE(topLeft[2], 5);
    EXPECT_LE(bottomRight[0], 5);
    EXPECT_GE(bottomRight[2], 250);
    EXPECT_NEAR(centre[0], 128, 8);
    EXPECT_EQ(centre[1], 0);
    EXPECT_NEAR(centre[2], 128, 8);
    EXPECT_EQ(centre[3], 255);
    // Presents a frame whose pixels were already read back.
    device->Present();
    EXPECT_EQ(recorder_.Presents, 1);

    // The frame is drawn on the GPU: no pixels are copied into an image from host memory, and a
    // second flush of the same frame changes nothing.
    ASSERT_TRUE(device->AcquireFrame());
    // 0xFF00FF00 is opaque green in ARGB, so the pixel reads back as {0, 255, 0, 255}.
    device->Canvas().Clear(0xFF00FF00u);
    device->Flush();
    device->Flush();
    // The two flushes must leave the same green, and no upload from host memory appears.
    EXPECT_EQ(Rgba(device->ReadPixels(), 800, 400, 300), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(recorder_.BufferToImageCopies, 0);
    device->Present();

    // The shell's own check passes, and only the main thread may use the device.
    ValidationFrame::Check(*device);
    // Any exception from the other thread is kept as text so the main thread can compare it after
    // the join.
    std::string fromOtherThread;
    std::thread other([&] {
        try {
            device->AcquireFrame();
        } catch (const std::exception& error) {
            fromOtherThread = error.what();
        }
    });
    other.join();
    EXPECT_EQ(fromOtherThread, "SDL graphics must run on the main thread.");
}

TEST_F(VulkanDeviceTest, PresentsAHundredAndTwentyFramesOnOneSwapchain) {
    VulkanDevice* device = Start();
    if (device == nullptr) {
        return;
    }
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(device->AcquireFrame()) << i;
        // Frame i clears to blue i, so the last frame, i = 119, reads back {0, 0, 119, 255}.
        device->Canvas().Clear(0xFF000000u | static_cast<uint32_t>(i));
        device->Flush();
        if (i == 119) {
            EXPECT_EQ(Rgba(device->ReadPixels(), 800, 10, 10), (std::array<int, 4>{0, 0, 119, 255}));
        }
        device->Present();
    }
    // Every frame went through the real present; none was scripted away.
    EXPECT_EQ(recorder_.Presents, 120);
    // Fault points: one "after-device" plus two per acquisition, 1 + 2 × 120 = 241 in all.
    EXPECT_EQ(recorder_.Count("+Swapchain"), 1);
    // The canvas's image and its stencil, made once for all the frames.
    EXPECT_EQ(recorder_.Count("+Image"), 2);
    // The fault points come at every acquisition.
    EXPECT_EQ(points_.size(), 1u + 2u * 120u);
    // Every blit copies the whole image pixel for pixel.
    ASSERT_EQ(recorder_.Blits.size(), 120u);
    // The last blit must cover the whole 800 by 600 image on both sides.
    const VkImageBlit& blit = recorder_.Blits.back();
    EXPECT_EQ(blit.srcOffsets[1].x, 800);
    EXPECT_EQ(blit.srcOffsets[1].y, 600);
    EXPECT_EQ(blit.dstOffsets[1].x, 800);
    EXPECT_EQ(blit.dstOffsets[1].y, 600);
}

TEST_F(VulkanDeviceTest, AResizeRebuildsTheSwapchainKeepsTheCanvasAndDisposalReleasesEverything) {
    VulkanDevice* device = Start();
    if (device == nullptr) {
        return;
    }
    Frame(*device, 0xFF102030u);
    // A draw before the resize builds the canvas's programs, so the count after it shows none were
    // built again.
    device->Canvas().DrawRect({0, 0, 10, 10}, canvas::Paint{});
    const canvas::Canvas* canvasBefore = &device->Canvas();
    const size_t programsBefore = device->Canvas().GetStats().ProgramsBuilt;

    // One pixel wider: the next acquisition rebuilds and acquires in the same call.
    SDL_SetWindowSize(device->Window(), 801, 600);
    // The window must have taken its new size before the acquisition reads it.
    SdlCompat::SyncWindow(device->Window());
    ASSERT_TRUE(device->AcquireFrame());
    EXPECT_EQ(device->Width(), 801);
    EXPECT_EQ(recorder_.Count("+Swapchain"), 2);
    EXPECT_EQ(recorder_.Count("-Swapchain"), 1);
    EXPECT_EQ(recorder_.Swapchains.back().imageExtent.width, 801u);
    // The canvas's image and stencil, made anew at the new size.
    ASSERT_EQ(recorder_.Images.size(), 4u);
    // Images[0] and [1] are the first canvas image and stencil at 800; [2] and [3] are their
    // replacements at 801.
    EXPECT_EQ(recorder_.Images[2].width, 801u);
    EXPECT_EQ(recorder_.Images[3].width, 801u);
    EXPECT_EQ(&device->Canvas(), canvasBefore);
    EXPECT_EQ(device->Canvas().Width(), 801);
    device->Canvas().Clear(0xFFFF0000u);
    device->Canvas().DrawRect({0, 0, 10, 10}, canvas::Paint{});
    // Same canvas object, same program count: only the images changed, not the drawing state.
    EXPECT_EQ(device->Canvas().GetStats().ProgramsBuilt, programsBefore);
    device->Flush();
    std::vector<uint8_t> frame = device->ReadPixels();
    ASSERT_EQ(frame.size(), 801u * 600u * 4u);
    // 0xFFFF0000 is opaque red; (800, 599) is the last pixel of an 801 by 600 frame.
    EXPECT_EQ(Rgba(frame, 801, 800, 599), (std::array<int, 4>{255, 0, 0, 255}));
    device->Present();
    EXPECT_EQ(recorder_.Blits.back().dstOffsets[1].x, 801);

    // Disposal releases every Vulkan object and the window; the second call must leave the logs
    // untouched.
    device->Dispose();
    device->Dispose(); // the second call does nothing
    ExpectEverythingReleased();
    EXPECT_EQ(device->Window(), nullptr);
    // Any use after disposal throws ObjectDisposedException.
    EXPECT_THROW(device->AcquireFrame(), tarvel2d::ObjectDisposedException);
}

// Present before any acquisition throws with this exact message.
TEST_F(VulkanDeviceTest, OutOfDateAndSuboptimalRebuildWithoutFailing) {
    VulkanDevice* device = Start();
    if (device == nullptr) {
        return;
    }
    try {
        device->Present();
        ADD_FAILURE();
    } catch (const tarvel2d::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "No acquired Vulkan swapchain image to present.");
    }
    Frame(*device, 0xFF000000u);
    EXPECT_THROW(device->Present(), tarvel2d::InvalidOperationException); // twice after one acquisition

    // An out-of-date acquisition rebuilds and skips the frame, without the fault points; the
    // image acquired before it is given up.
    ASSERT_TRUE(device->AcquireFrame());
    // Without CallsThrough the real acquisition never runs; the device sees only
    // VK_ERROR_OUT_OF_DATE_KHR.
    recorder_.Injections["vkAcquireNextImageKHR"] = {{VK_ERROR_OUT_OF_DATE_KHR}};
    const size_t pointsBefore = points_.size();
    EXPECT_FALSE(device->AcquireFrame());
    EXPECT_EQ(points_.size(), pointsBefore);
    EXPECT_EQ(recorder_.Count("+Swapchain"), 2);
    // A new offscreen image (and its stencil) with the new swapchain, though the size is the same.
    EXPECT_EQ(recorder_.Count("+Image"), 4);
    // The first offscreen image and its stencil were released for the rebuild: four made, two
    // destroyed.
    EXPECT_EQ(recorder_.Count("-Image"), 2);
    EXPECT_THROW(device->Present(), tarvel2d::InvalidOperationException);
    Frame(*device, 0xFF000000u);

    // A suboptimal acquisition draws and presents as usual.
    recorder_.Injections["vkAcquireNextImageKHR"] = {{VK_SUBOPTIMAL_KHR, true}};
    // With CallsThrough the real acquisition runs and signals its fence, and only its success is
    // reported as suboptimal; no rebuild follows.
    Frame(*device, 0xFF000000u);
    EXPECT_EQ(recorder_.Count("+Swapchain"), 2);

    // A suboptimal or out-of-date presentation rebuilds after the present call.
    int swapchains = 2;
    // Each pass adds one swapchain and destroys the one before: the counts go from 3 made and 2
    // destroyed to 4 and 3.
    for (Injection present : {Injection{VK_SUBOPTIMAL_KHR, true}, Injection{VK_ERROR_OUT_OF_DATE_KHR}}) {
        recorder_.Injections["vkQueuePresentKHR"] = {present};
        Frame(*device, 0xFF000000u);
        EXPECT_EQ(recorder_.Count("+Swapchain"), ++swapchains) << present.Result;
        EXPECT_EQ(recorder_.Count("-Swapchain"), swapchains - 1) << present.Result;
    }
    Frame(*device, 0xFF000000u);
    EXPECT_EQ(recorder_.Count("+Swapchain"), swapchains);
}

TEST_F(VulkanDeviceTest, FailingCallsRaiseLossOrAnErrorAndLeaveNothingBehind) {
    enum class Stage { Acquire, Present };
    struct Case {
        const char* function;
        Injection injection;
        Stage stage;
        bool lost;
        std::string message;
    };
    const Case cases[] = {
        {"vkQueueSubmit",
         {VK_ERROR_DEVICE_LOST},
         Stage::Present,
         true,
         "vkQueueSubmit failed with VK_ERROR_DEVICE_LOST."},
        // The canvas's submission of an ordinary frame: the frame is dropped, the next one draws.
        {"vkQueueSubmit",
         {VK_ERROR_OUT_OF_HOST_MEMORY},
         Stage::Present,
         false,
         "vkQueueSubmit failed with VK_ERROR_OUT_OF_HOST_MEMORY."},
        {"vkQueuePresentKHR",
         {VK_ERROR_SURFACE_LOST_KHR},
         Stage::Present,
         true,
         "vkQueuePresentKHR failed with VK_ERROR_SURFACE_LOST_KHR."},
        {"vkAcquireNextImageKHR",
         {VK_ERROR_DEVICE_LOST},
         Stage::Acquire,
         true,
         "vkAcquireNextImageKHR failed with VK_ERROR_DEVICE_LOST."},
        {"vkAcquireNextImageKHR",
         {VK_TIMEOUT},
         Stage::Acquire,
         false,
         "vkAcquireNextImageKHR failed with VK_TIMEOUT."},
        {"vkAcquireNextImageKHR",
         {VK_NOT_READY},
         Stage::Acquire,
         false,
         "vkAcquireNextImageKHR failed with VK_NOT_READY."},
        {"vkAllocateMemory",
         {VK_ERROR_OUT_OF_DEVICE_MEMORY},
         Stage::Acquire,
         false,
         "vkAllocateMemory failed with VK_ERROR_OUT_OF_DEVICE_MEMORY."},
        {"vkGetPhysicalDeviceSurfaceFormatsKHR",
         {VK_INCOMPLETE},
         Stage::Acquire,
         false,
         "vkGetPhysicalDeviceSurfaceFormatsKHR failed with VK_INCOMPLETE."},
    };
    // Each case starts a device of its own, scripts one failure, and runs the stage that reaches
    // the failing call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The recorder is replaced by assignment, so the global pointer set in SetUp stays valid.
        recorder_ = VulkanRecorder{};
        VulkanDevice* device = Start();
        if (device == nullptr) {
            return;
        }
        // Scripted after Start, so initialization runs unaffected and the failure lands in the
        // frame.
        recorder_.Injections[c.function] = {c.injection};
        try {
            if (c.stage == Stage::Present) {
                ASSERT_TRUE(device->AcquireFrame());
                device->Canvas().Clear(0xFF000000u);
                device->Flush();
                device->Present();
            } else {
                // Only the acquisition runs; memory and format failures come from the rebuild it
                // triggers.
                device->AcquireFrame();
            }
            ADD_FAILURE() << "no failure";
        } catch (const GraphicsDeviceLostException& error) {
            EXPECT_TRUE(c.lost);
            EXPECT_EQ(error.what(), c.message);
        } catch (const tarvel2d::InvalidOperationException& error) {
            EXPECT_FALSE(c.lost);
            EXPECT_EQ(error.what(), c.message);
        }
        // After an ordinary failure the next acquisition rebuilds whatever was left half made, and
        // a canvas whose submission failed draws the next frame.
        if (!c.lost) {
            // After an ordinary failure the same device must still produce a whole frame.
            ASSERT_TRUE(device->AcquireFrame());
            device->Canvas().Clear(0xFF3366CCu);
            device->Flush();
            // 0xFF3366CC in ARGB reads back as red 0x33, green 0x66, blue 0xCC, opaque.
            EXPECT_EQ(Rgba(device->ReadPixels(), device->Width(), 5, 5),
                      (std::array<int, 4>{0x33, 0x66, 0xCC, 255}));
            device->Present();
            EXPECT_EQ(recorder_.Presents, 1);
        }
        // Partly made swapchains, images and memory are released with the rest.
        device->Dispose();
        ExpectEverythingReleased();
        // Dropping the device here lets the next case's Start build a fresh one.
        device_.reset();
    }
}

TEST_F(VulkanDeviceTest, AnUndefinedSurfaceExtentTakesTheWindowSizeClampedIntoTheLimits) {
    // The device is told of limits the driver does not have; the validation layer, which asks the
    // driver, would rightly call the swapchain made for them out of bounds.
    setenv(canvas::VulkanValidation::Variable, "0", 1);
    // The variable is set to "0" only around the start, so later tests run validated again.
    VulkanDevice* device = Start(false);
    setenv(canvas::VulkanValidation::Variable, "1", 1);
    if (device == nullptr) {
        return;
    }
    // A current extent of 0xFFFFFFFF in both dimensions means the surface leaves the size to the
    // swapchain. The 800 by 600 window is clamped to 640 wide, and 600 fits under 4096. A max
    // image count of 0 means no upper bound, so the device asks for min + 1 = 3 images.
    recorder_.Capabilities = [](VkSurfaceCapabilitiesKHR& capabilities) {
        capabilities.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
        capabilities.minImageExtent = {1, 1};
        capabilities.maxImageExtent = {640, 4096};
        capabilities.minImageCount = 2;
        capabilities.maxImageCount = 0;
    };
    // The 800 x 600 window is clamped to 640 wide; the drawable size then still differs, so the
    // next acquisition rebuilds again.
    ASSERT_TRUE(device->AcquireFrame());
    // Exactly one swapchain, made at the clamped 640 by 600 with three images.
    ASSERT_EQ(recorder_.Swapchains.size(), 1u);
    EXPECT_EQ(recorder_.Swapchains[0].imageExtent.width, 640u);
    EXPECT_EQ(recorder_.Swapchains[0].imageExtent.height, 600u);
    EXPECT_EQ(recorder_.Swapchains[0].minImageCount, 3u);
    EXPECT_EQ(device->Width(), 640);
    // The canvas image follows the swapchain's clamped width, not the window's 800.
    EXPECT_EQ(recorder_.Images.back().width, 640u);
    EXPECT_EQ(device->Canvas().Width(), 640);
    device->Canvas().Clear(0xFF0000FFu);
    device->Flush();
    EXPECT_EQ(device->ReadPixels().size(), 640u * 600u * 4u);
    device->Present();
    // The blit fills the 640 by 600 swapchain image.
    EXPECT_EQ(recorder_.Blits.back().dstOffsets[1].x, 640);
    EXPECT_EQ(recorder_.Blits.back().dstOffsets[1].y, 600);
}

// The swapchain is made with what the surface offers: its images only copied into (the frame is
// blitted in), and of opaque, inherited, pre- and post-multiplied alpha the first the surface has (a
// window with an alpha channel offers no opaque on Mesa's X11). A surface that cannot be copied into
// refuses the device.
TEST_F(VulkanDeviceTest, TheSwapchainTakesTheUsageAndCompositeAlphaTheSurfaceOffers) {
    // The name identifies the case in failures; offer rewrites the capabilities.
    struct Case {
        const char* name;
        std::function<void(VkSurfaceCapabilitiesKHR&)> offer;
        // The composite alpha expected on the swapchain; nullopt means the device must refuse
        // instead.
        std::optional<VkCompositeAlphaFlagBitsKHR> alpha;
    };
    const Case cases[] = {
        {"as the driver offers", [](VkSurfaceCapabilitiesKHR&) {}, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR},
        {"inherited alpha only",
         [](VkSurfaceCapabilitiesKHR& capabilities) {
             capabilities.supportedCompositeAlpha = VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
         },
         VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR},
        {"no copies into its images",
         [](VkSurfaceCapabilitiesKHR& capabilities) {
             // Removes only the transfer-destination usage, leaving every other flag the driver
             // offered.
             capabilities.supportedUsageFlags &= ~static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_TRANSFER_DST_BIT);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = VulkanRecorder{};
        VulkanDevice* device = Start();
        if (device == nullptr) {
            return;
        }
        // Set after Start and before the first acquisition, which is what makes the swapchain.
        recorder_.Capabilities = c.offer;
        if (c.alpha) {
            Frame(*device, 0xFF000000u);
            ASSERT_EQ(recorder_.Swapchains.size(), 1u);
            // The usage must be exactly transfer destination, with no other flags added.
            EXPECT_EQ(recorder_.Swapchains[0].imageUsage, static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_TRANSFER_DST_BIT));
            EXPECT_EQ(recorder_.Swapchains[0].compositeAlpha, *c.alpha);
        } else {
            try {
                device->AcquireFrame();
                ADD_FAILURE() << "no refusal";
            } catch (const tarvel2d::PlatformNotSupportedException& error) {
                EXPECT_THAT(error.what(), HasSubstr("VK_IMAGE_USAGE_TRANSFER_DST_BIT"));
            }
            // The refusal comes before any swapchain is asked for, yet disposal must still release
            // everything else.
            EXPECT_TRUE(recorder_.Swapchains.empty());
        }
        device->Dispose();
        ExpectEverythingReleased();
        device_.reset();
    }
}

TEST_F(VulkanDeviceTest, WithoutAVulkanLoaderItRefusesAndSaysWhatTakesOver) {
    // Points SDL at a loader library that cannot be found, so loading Vulkan fails.
    setenv("SDL_VULKAN_LIBRARY", "libvulkan-not-here.so.1", 1);
    for (bool forced : {false, true}) {
        // The second argument decides which hint ends the message: unforced falls back to the
        // other backends, forced tells the user how to start without Vulkan.
        VulkanDevice device([](const std::string&) {}, forced);
        try {
            device.Initialize();
            ADD_FAILURE() << forced;
        } catch (const tarvel2d::PlatformNotSupportedException& error) {
            const std::string message = error.what();
            EXPECT_THAT(message,
                        ::testing::StartsWith("No usable Vulkan driver: SDL could not load Vulkan ("));
            EXPECT_THAT(message,
                        ::testing::EndsWith(forced ? "; install a Vulkan driver, or start without --renderer "
                                                     "vulkan to use OpenGL or Software."
                                                   : "; OpenGL or Software is used instead."));
        }
        // A failed start leaves no window behind.
        EXPECT_EQ(device.Window(), nullptr);
    }
    // Cleared so later tests load the real loader.
    unsetenv("SDL_VULKAN_LIBRARY");
}

} // namespace
