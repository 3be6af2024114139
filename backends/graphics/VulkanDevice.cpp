/*
 * A Vulkan graphics back end. Initialize loads Vulkan through SDL and makes the window, instance,
 * window surface, chosen GPU, logical device, a command pool with one buffer, and a fence,
 * registering each release with the lifetime so they run last-first. Each frame, AcquireFrame
 * rebuilds the swapchain when the drawable size changes, acquires an image by waiting on the
 * fence, and readies the VulkanCanvas, which draws offscreen. Present records a blit of the
 * canvas's target into the acquired swapchain image, submits it, waits for the queue and presents.
 * Out-of-date or suboptimal results go through Resize, which rebuilds the swapchain and only
 * resizes the canvas's images.
 */
#include "backends/graphics/VulkanDevice.h"

#include "engine/util/Exceptions.h"
#include "backends/canvas/vulkan/VulkanApi.h"
#include "backends/canvas/vulkan/VulkanCanvas.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/GraphicsDeviceLog.h"
#include "backends/graphics/VulkanSwapchainChoice.h"
#include "backends/graphics/SdlCompat.h"

#include <SDL_vulkan.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace lumbrix {

namespace {

// The VK_API_VERSION macros unpack the packed number, so a version of 1.3.250 reads "1.3.250"; the
// variant bits are not shown.
std::string VersionText(uint32_t version) {
    return std::to_string(VK_API_VERSION_MAJOR(version)) + "." +
           std::to_string(VK_API_VERSION_MINOR(version)) + "." +
           std::to_string(VK_API_VERSION_PATCH(version));
}

// Discrete before integrated before virtual; a CPU driver (lavapipe) last.
int Preference(VkPhysicalDeviceType type) {
    // Lower ranks win. Unlisted types rank 3, so they fall between virtual and CPU, and a CPU
    // driver is taken only when no other device can present.
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 4;
    default:
        return 3;
    }
}

// A zeroed Vulkan structure of the given type, with no extension chain.
template <typename T> T Described(VkStructureType type) {
    // Value-initialisation zeroes every field, pNext included, before the structure type is set.
    T value{};
    value.sType = type;
    return value;
}

VkImageSubresourceLayers ColorLayer() {
    // Colour aspect, mip level 0, base layer 0, one layer: the only layer of both the canvas's
    // image and the swapchain's.
    return VkImageSubresourceLayers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
}

} // namespace

// Forcing Vulkan implies accepting a CPU driver, so acceptsCpuDriver_ is true whenever forced is.
VulkanDevice::VulkanDevice(FaultCallback fault, bool forced, bool acceptsCpuDriver)
    : SdlGraphicsDevice(std::move(fault)), forced_(forced), acceptsCpuDriver_(forced || acceptsCpuDriver) {}

VulkanDevice::~VulkanDevice() {
    // The releases use this device's members, so they run before the members go.
    try {
        if (!IsDisposed()) {
            // Any failure while releasing is dropped here, because an exception leaving a
            // destructor would end the program.
            Dispose();
        }
    } catch (...) {
    }
}

// The forced wording tells the player to install a driver or drop the flag. Otherwise the message
// only says which renderers are tried instead.
std::string VulkanDevice::Refusal(const std::string& reason, bool forced) {
    return forced ? reason + "; install a Vulkan driver, or start without --renderer vulkan to use OpenGL or Software."
                  : reason + "; OpenGL or Software is used instead.";
}

// Trailing periods are stripped so the suffix joins one sentence. For example, "No format." at 16
// bits, forced, becomes "No format (the display shows 16-bit colour); set the display to 24-bit
// colour, or start without --renderer vulkan to use OpenGL or Software." A depth of 0 or less adds
// no note.
std::string VulkanDevice::FormatRefusal(const std::string& reason, int displayBits, bool forced) {
    std::string line = reason;
    while (!line.empty() && line.back() == '.')
        line.pop_back();
    const bool fewColours = displayBits > 0 && displayBits < 24;
    if (fewColours)
        line += " (the display shows " + std::to_string(displayBits) + "-bit colour)";
    if (!forced)
        return line + ".";
    return line + (fewColours ? "; set the display to 24-bit colour, or start" : "; start") +
           " without --renderer vulkan to use OpenGL or Software.";
}

// Does nothing here. Initialize calls it once after the instance and surface entry points are
// loaded, and again after the device and swapchain ones.
void VulkanDevice::EntryPointsLoaded(VulkanEntryPoints&) {}

void VulkanDevice::Initialize() {
    CheckThread();
    // With no path, SDL loads the system's Vulkan loader. A failure becomes a
    // PlatformNotSupportedException worded by Refusal, not a plain error.
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) {
        throw tarvel2d::PlatformNotSupportedException(Refusal(
            std::string("No usable Vulkan driver: SDL could not load Vulkan (") + SDL_GetError() + ")",
            forced_));
    }
    // This is the first release Initialize registers, so it runs after every later one, once no
    // Vulkan call remains.
    Lifetime().OwnRelease([] { SDL_Vulkan_UnloadLibrary(); });
    // The Vulkan flag lets SDL make a Vulkan surface for this window later.
    SDL_Window* window = CreateWindow(SDL_WINDOW_VULKAN);
    // The global entry points come from the loader's vkGetInstanceProcAddr, which SDL exposes;
    // CreateInstance needs them.
    vk_.LoadGlobal(reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr()));
    CreateInstance(window);
    vk_.LoadInstance(instance_);
    vk_.LoadSurface(instance_);
    EntryPointsLoaded(vk_);
    // validation_ is made inside CreateInstance, so Start must come after it.
    validation_->Start(vk_, instance_);

    // The surface must exist before ChoosePhysicalDevice, which asks each queue family whether it
    // can present to windowSurface_.
    if (SDL_Vulkan_CreateSurface(window, instance_, &windowSurface_) != SDL_TRUE) {
        throw tarvel2d::PlatformNotSupportedException(Refusal(
            std::string("SDL could not make a Vulkan surface for the window (") + SDL_GetError() + ")",
            forced_));
    }
    // The surface is destroyed through the instance, so this release is registered after the
    // instance's and runs before it.
    Lifetime().OwnRelease([this] {
        vk_.DestroySurfaceKHR(instance_, windowSurface_, nullptr);
        windowSurface_ = VK_NULL_HANDLE;
    });
    ChoosePhysicalDevice();
    CreateLogicalDevice();
    vk_.LoadDevice(device_);
    vk_.LoadSwapchain(device_);
    EntryPointsLoaded(vk_);
    // Queue 0 is the single queue CreateLogicalDevice asked for in this family.
    vk_.GetDeviceQueue(device_, queueFamily_, 0, &queue_);

    // No flags are set: BlitAndPresent resets the whole pool each frame instead of resetting the
    // buffer.
    auto poolInfo = Described<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.queueFamilyIndex = queueFamily_;
    VulkanApi::Check(vk_.CreateCommandPool(device_, &poolInfo, nullptr, &commandPool_),
                     "vkCreateCommandPool");
    // Destroying the pool frees the buffer allocated from it, so commandBuffer_ is only cleared,
    // never freed on its own.
    Lifetime().OwnRelease([this] {
        vk_.DestroyCommandPool(device_, commandPool_, nullptr);
        commandPool_ = VK_NULL_HANDLE;
        commandBuffer_ = VK_NULL_HANDLE;
    });
    auto bufferInfo = Described<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    bufferInfo.commandPool = commandPool_;
    bufferInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    bufferInfo.commandBufferCount = 1;
    VulkanApi::Check(vk_.AllocateCommandBuffers(device_, &bufferInfo, &commandBuffer_),
                     "vkAllocateCommandBuffers");

    // The fence starts unsignalled. Image acquisition signals it, and AcquireFrame resets it after
    // waiting.
    auto fenceInfo = Described<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VulkanApi::Check(vk_.CreateFence(device_, &fenceInfo, nullptr, &fence_), "vkCreateFence");
    Lifetime().OwnRelease([this] {
        vk_.DestroyFence(device_, fence_, nullptr);
        fence_ = VK_NULL_HANDLE;
    });

    // The canvas holds objects of the device: it goes before the device does.
    Lifetime().OwnRelease([this] { ClearSurface(); });
    // With the releases run last-first, the order at Dispose is: wait idle, swapchain, canvas,
    // fence, command pool, device, surface, instance, then the library.
    Lifetime().OwnRelease([this] { DestroySwapchain(); });
    // Released first: nothing may still run on the GPU when the objects go.
    Lifetime().OwnRelease([this] {
        if (device_ != VK_NULL_HANDLE) {
            vk_.DeviceWaitIdle(device_);
        }
    });

    // The properties are read only for the log. The driver version is printed as the raw number,
    // since its encoding differs by vendor.
    VkPhysicalDeviceProperties properties{};
    vk_.GetPhysicalDeviceProperties(physicalDevice_, &properties);
    GraphicsDeviceLog::Adapter(GraphicsBackendKind::Vulkan, properties.deviceName,
                               "Vulkan " + VersionText(properties.apiVersion) + " (driver " +
                                   std::to_string(properties.driverVersion) + ")");
    // The fault callback may throw here; everything made so far is already registered, so Dispose
    // can still release all of it.
    Fault("after-device");
}

void VulkanDevice::CreateInstance(SDL_Window* window) {
    unsigned count = 0;
    // Vulkan's two-call pattern: the first call gives the count, and the second fills a vector of
    // that size.
    if (SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr) != SDL_TRUE) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    std::vector<const char*> extensions(count);
    if (SDL_Vulkan_GetInstanceExtensions(window, &count, extensions.data()) != SDL_TRUE) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    // The second call sets count to the names it actually wrote, which the vector is trimmed to.
    extensions.resize(count);
    // Copied before Prepare is handed the list, so it holds only the extensions SDL asked for.
    instanceExtensions_.assign(extensions.begin(), extensions.end());

    auto application = Described<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    application.pApplicationName = "Lumbrix";
    application.pEngineName = "Tarvel2D";
    // Only core Vulkan 1.0 is requested.
    application.apiVersion = VK_API_VERSION_1_0;
    auto info = Described<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    info.pApplicationInfo = &application;
    // Kept in this scope through vkCreateInstance, since Prepare receives both this vector and the
    // create info.
    std::vector<const char*> layers;
    validation_ = std::make_unique<canvas::VulkanValidation>(vk_);
    validation_->Prepare(info, layers, extensions);
    const VkResult result = vk_.CreateInstance(&info, nullptr, &instance_);
    // Only an incompatible driver is a refusal that allows a fallback. Any other failure is a
    // plain error raised by Check.
    if (result == VK_ERROR_INCOMPATIBLE_DRIVER) {
        throw tarvel2d::PlatformNotSupportedException(Refusal(
            "No usable Vulkan driver: vkCreateInstance failed with " + canvas::VulkanApi::ResultName(result),
            forced_));
    }
    VulkanApi::Check(result, "vkCreateInstance");
    // Its entry points are resolved after this; a driver lacking them leaves the destroy call unset.
    Lifetime().OwnRelease([this] {
        if (vk_.DestroyInstance != nullptr) {
            validation_->Stop(vk_, instance_);
            vk_.DestroyInstance(instance_, nullptr);
        }
        instance_ = VK_NULL_HANDLE;
    });
}

void VulkanDevice::ChoosePhysicalDevice() {
    uint32_t count = 0;
    // Two-call pattern again; no device at all is a refusal rather than an error.
    VulkanApi::Check(vk_.EnumeratePhysicalDevices(instance_, &count, nullptr), "vkEnumeratePhysicalDevices");
    if (count == 0) {
        throw tarvel2d::PlatformNotSupportedException(
            Refusal("No usable Vulkan driver: the Vulkan loader found no device", forced_));
    }
    std::vector<VkPhysicalDevice> devices(count);
    VulkanApi::Check(vk_.EnumeratePhysicalDevices(instance_, &count, devices.data()),
                     "vkEnumeratePhysicalDevices");

    // Starting at the largest int lets the first device that presents always be taken.
    int best = std::numeric_limits<int>::max();
    VkPhysicalDeviceProperties chosen{};
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties{};
        vk_.GetPhysicalDeviceProperties(candidate, &properties);
        const int preference = Preference(properties.deviceType);
        // Only a device ranked strictly better than the current pick is examined. For example,
        // once a discrete GPU (0) is chosen, a later integrated one (1) is skipped, but an
        // integrated GPU found after a CPU driver (4) replaces it; among equal types, the first
        // enumerated stays.
        if (preference >= best) {
            continue;
        }
        uint32_t extensionCount = 0;
        VulkanApi::Check(vk_.EnumerateDeviceExtensionProperties(candidate, nullptr, &extensionCount, nullptr),
                         "vkEnumerateDeviceExtensionProperties");
        std::vector<VkExtensionProperties> extensions(extensionCount);
        VulkanApi::Check(
            vk_.EnumerateDeviceExtensionProperties(candidate, nullptr, &extensionCount, extensions.data()),
            "vkEnumerateDeviceExtensionProperties");
        // A device without the swapchain extension cannot present, whatever its rank.
        bool swapchain = false;
        for (const VkExtensionProperties& extension : extensions) {
            swapchain =
                swapchain || std::strcmp(extension.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
        }
        if (!swapchain) {
            continue;
        }
        uint32_t familyCount = 0;
        vk_.GetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vk_.GetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        // The first family that both draws and presents to the window is taken, and the search
        // moves to the next device.
        for (uint32_t i = 0; i < familyCount; ++i) {
            // A graphics queue also copies; the blit needs graphics.
            if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) == 0 || families[i].queueCount == 0) {
                continue;
            }
            VkBool32 presents = VK_FALSE;
            VulkanApi::Check(vk_.GetPhysicalDeviceSurfaceSupportKHR(candidate, i, windowSurface_, &presents),
                             "vkGetPhysicalDeviceSurfaceSupportKHR");
            if (presents == VK_TRUE) {
                physicalDevice_ = candidate;
                queueFamily_ = i;
                best = preference;
                chosen = properties;
                break;
            }
        }
    }
    // Still null here means no device had such a family.
    if (physicalDevice_ == VK_NULL_HANDLE) {
        throw tarvel2d::PlatformNotSupportedException(
            Refusal("No Vulkan device can draw and present to the window", forced_));
    }
    // On the CPU the frame is drawn as on the other devices, then copied and presented on top.
    if (VulkanSwapchainChoice::PassesOver(chosen.deviceType, acceptsCpuDriver_)) {
        throw CpuDriverRefusedException(std::string("only a CPU Vulkan driver (") + chosen.deviceName + ")");
    }
    // A device passed over lets the loader unload the drivers it opened (the CPU driver's compiler,
    // libLLVM, stays mapped regardless: it cannot be unloaded); a device used keeps them.
    VulkanEntryPoints::KeepDriversLoaded();
}

void VulkanDevice::CreateLogicalDevice() {
    const float priority = 1.0f;
    auto queueInfo = Described<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = queueFamily_;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    deviceExtensions_.assign(std::begin(extensions), std::end(extensions));
    auto info = Described<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queueInfo;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = extensions;
    VulkanApi::Check(vk_.CreateDevice(physicalDevice_, &info, nullptr, &device_), "vkCreateDevice");
    // The destroy call is skipped when its entry point was never loaded, and the handles are
    // cleared either way.
    Lifetime().OwnRelease([this] {
        if (vk_.DestroyDevice != nullptr) {
            vk_.DestroyDevice(device_, nullptr);
        }
        device_ = VK_NULL_HANDLE;
        queue_ = VK_NULL_HANDLE;
    });
}

bool VulkanDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    // False, with no work done, while the window has no drawable area.
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    // A rebuild that failed half way is rebuilt whole.
    if (swapchain_ == VK_NULL_HANDLE || width != Width() || height != Height()) {
        Resize();
        // Resize leaves no swapchain when the extent came out empty, so the frame is skipped and
        // retried on the next call.
        if (swapchain_ == VK_NULL_HANDLE || !GetDrawableSize(width, height)) {
            return false;
        }
    }
    uint32_t index = 0;
    // No timeout, and a fence rather than a semaphore. Waiting on it below blocks the CPU until
    // the image can really be written, so no semaphore is needed later.
    const VkResult result = vk_.AcquireNextImageKHR(device_, swapchain_, std::numeric_limits<uint64_t>::max(),
                                                    VK_NULL_HANDLE, fence_, &index);
    // The image was not acquired: the swapchain is rebuilt and the caller skips this frame.
    if (result == VK_ERROR_OUT_OF_DATE_KHR) {
        Resize();
        return false;
    }
    // Suboptimal still gives a usable image; the rebuild happens after presenting.
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR) {
        VulkanApi::Check(result, "vkAcquireNextImageKHR");
    }
    VulkanApi::Check(vk_.WaitForFences(device_, 1, &fence_, VK_TRUE, std::numeric_limits<uint64_t>::max()),
                     "vkWaitForFences");
    VulkanApi::Check(vk_.ResetFences(device_, 1, &fence_), "vkResetFences");
    imageIndex_ = index;
    // Present refuses to run unless this is set.
    acquired_ = true;

    // The fault points bracket the canvas's creation or resize, so an injected failure can hit
    // either side.
    Fault("before-surface");
    PrepareCanvas();
    Fault("after-surface");
    return true;
}

void VulkanDevice::PrepareCanvas() {
    // The canvas stays from frame to frame and across sizes (its pipelines, uploaded images and
    // glyphs live on the one device); its images follow the swapchain. A canvas whose images could
    // not be made at the rebuild is resized again here.
    if (!HasSurface()) {
        // The canvas draws on this device's own handles and queue.
        canvas::VulkanContext context;
        context.Vk = &vk_;
        context.PhysicalDevice = physicalDevice_;
        context.Device = device_;
        context.Queue = queue_;
        context.QueueFamily = queueFamily_;
        // The canvas uses the swapchain's format, so its target and the swapchain images match for
        // the blit.
        SetSurface(std::make_unique<canvas::VulkanCanvas>(context, Width(), Height(), static_cast<VkFormat>(format_)));
    } else if (Canvas().Width() != Width() || Canvas().Height() != Height()) {
        Canvas().Resize(Width(), Height());
    }
}

canvas::VulkanCanvas& VulkanDevice::Drawing() {
    // PrepareCanvas is the only place this device sets its surface, and it always makes a
    // VulkanCanvas.
    return static_cast<canvas::VulkanCanvas&>(Canvas());
}

void VulkanDevice::Present() {
    CheckThread();
    // Reached when AcquireFrame returned false, or when Resize gave up the image.
    if (!acquired_) {
        throw tarvel2d::InvalidOperationException("No acquired Vulkan swapchain image to present.");
    }
    BlitAndPresent();
    acquired_ = false;
}

void VulkanDevice::BlitAndPresent() {
    // Resetting the whole pool is possible because the previous frame's submission was waited for
    // with vkQueueWaitIdle.
    VulkanApi::Check(vk_.ResetCommandPool(device_, commandPool_, 0), "vkResetCommandPool");
    auto begin = Described<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VulkanApi::Check(vk_.BeginCommandBuffer(commandBuffer_, &begin), "vkBeginCommandBuffer");
    // The canvas's flush left its image ready for transfers; only the swapchain's image changes
    // layout here.
    VkImage target = swapchainImages_.at(imageIndex_);
    // An undefined old layout discards the image's old contents, which is fine because the blit
    // overwrites all of it.
    RecordBarrier(target, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkImageBlit blit{};
    blit.srcSubresource = ColorLayer();
    // Both regions span the full Width() x Height(), so the nearest-filter blit is a one-to-one
    // copy.
    blit.srcOffsets[1] = {Width(), Height(), 1};
    blit.dstSubresource = ColorLayer();
    blit.dstOffsets[1] = {Width(), Height(), 1};
    vk_.CmdBlitImage(commandBuffer_, Drawing().Target(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);
    // Presentation is not a pipeline stage, so the barrier ends at bottom-of-pipe with no
    // destination access.
    RecordBarrier(target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                  VK_ACCESS_TRANSFER_WRITE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    VulkanApi::Check(vk_.EndCommandBuffer(commandBuffer_), "vkEndCommandBuffer");
    auto submit = Described<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commandBuffer_;
    // No semaphores are used: the fence wait at acquisition and this queue wait order the copy
    // between image acquisition and presentation.
    VulkanApi::Check(vk_.QueueSubmit(queue_, 1, &submit, VK_NULL_HANDLE), "vkQueueSubmit");
    VulkanApi::Check(vk_.QueueWaitIdle(queue_), "vkQueueWaitIdle");

    auto present = Described<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.swapchainCount = 1;
    present.pSwapchains = &swapchain_;
    present.pImageIndices = &imageIndex_;
    const VkResult result = vk_.QueuePresentKHR(queue_, &present);
    // The frame is dropped for this call, and the swapchain is rebuilt for the next AcquireFrame.
    if (result == VK_SUBOPTIMAL_KHR || result == VK_ERROR_OUT_OF_DATE_KHR) {
        Resize();
        return;
    }
    VulkanApi::Check(result, "vkQueuePresentKHR");
}

void VulkanDevice::RecordBarrier(VkImage image, uint32_t oldLayout, uint32_t newLayout, uint32_t sourceAccess,
                                 uint32_t destinationAccess, uint32_t sourceStages,
                                 uint32_t destinationStages) {
    // The parameters arrive as plain integers and are cast back to Vulkan types. The barrier
    // covers one mip level and one layer, with no queue-family transfer.
    auto barrier = Described<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    barrier.srcAccessMask = sourceAccess;
    barrier.dstAccessMask = destinationAccess;
    barrier.oldLayout = static_cast<VkImageLayout>(oldLayout);
    barrier.newLayout = static_cast<VkImageLayout>(newLayout);
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk_.CmdPipelineBarrier(commandBuffer_, sourceStages, destinationStages, 0, 0, nullptr, 0, nullptr, 1,
                           &barrier);
}

void VulkanDevice::CreateSwapchain() {
    VkSurfaceCapabilitiesKHR capabilities{};
    VulkanApi::Check(
        vk_.GetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice_, windowSurface_, &capabilities),
        "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
    uint32_t formatCount = 0;
    VulkanApi::Check(
        vk_.GetPhysicalDeviceSurfaceFormatsKHR(physicalDevice_, windowSurface_, &formatCount, nullptr),
        "vkGetPhysicalDeviceSurfaceFormatsKHR");
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    VulkanApi::Check(
        vk_.GetPhysicalDeviceSurfaceFormatsKHR(physicalDevice_, windowSurface_, &formatCount, formats.data()),
        "vkGetPhysicalDeviceSurfaceFormatsKHR");
    std::vector<VkSurfaceFormat> offered;
    for (const VkSurfaceFormatKHR& format : formats) {
        offered.push_back({static_cast<uint32_t>(format.format), static_cast<uint32_t>(format.colorSpace)});
    }
    // The format is fixed. ChooseFormat is called only for its check, and its failure becomes a
    // refusal that names the display's colour depth.
    format_ = VulkanSwapchainChoice::FormatB8G8R8A8Unorm;
    try {
        VulkanSwapchainChoice::ChooseFormat(offered);
    } catch (const tarvel2d::InvalidOperationException& error) {
        // No other driver would do better on this display: the refusal says what to change.
        throw tarvel2d::PlatformNotSupportedException(
            FormatRefusal(error.what(), SdlCompat::ColourDepth(Window()), forced_));
    }

    using Extent = VulkanSwapchainChoice::Extent;
    Extent window;
    // An undefined current extent means the swapchain sets the size, so the window's pixel size is
    // measured instead.
    if (capabilities.currentExtent.width == VulkanSwapchainChoice::UndefinedExtent) {
        int width = 0;
        int height = 0;
        SdlCompat::WindowSizeInPixels(Window(), &width, &height);
        window = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    }
    const Extent extent = VulkanSwapchainChoice::ChooseExtent(
        {capabilities.currentExtent.width, capabilities.currentExtent.height}, window,
        {capabilities.minImageExtent.width, capabilities.minImageExtent.height},
        {capabilities.maxImageExtent.width, capabilities.maxImageExtent.height});
    // An extent above INT32_MAX could not be stored by SetSize. Returning leaves swapchain_ null,
    // which AcquireFrame treats as nothing to draw into.
    if (extent.Width == 0 || extent.Height == 0 || extent.Width > INT32_MAX || extent.Height > INT32_MAX) {
        return; // the window lost its area since it was measured: the next acquisition rebuilds
    }

    auto info = Described<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = windowSurface_;
    info.minImageCount =
        VulkanSwapchainChoice::ImageCount(capabilities.minImageCount, capabilities.maxImageCount);
    info.imageFormat = static_cast<VkFormat>(format_);
    // The colour space is always sRGB nonlinear, to go with the fixed format.
    info.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    info.imageExtent = {extent.Width, extent.Height};
    info.imageArrayLayers = 1;
    info.imageUsage = VulkanSwapchainChoice::ImageUsage(capabilities.supportedUsageFlags);
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = static_cast<VkSurfaceTransformFlagBitsKHR>(
        VulkanSwapchainChoice::PreTransform(capabilities.supportedTransforms, capabilities.currentTransform));
    info.compositeAlpha = static_cast<VkCompositeAlphaFlagBitsKHR>(
        VulkanSwapchainChoice::CompositeAlpha(capabilities.supportedCompositeAlpha));
    // FIFO is the one present mode Vulkan guarantees; it waits for the display's refresh.
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    // Pixels hidden by other windows need not be kept, which suits an image that is only written
    // by the blit.
    info.clipped = VK_TRUE;
    VulkanApi::Check(vk_.CreateSwapchainKHR(device_, &info, nullptr, &swapchain_), "vkCreateSwapchainKHR");

    uint32_t imageCount = 0;
    VulkanApi::Check(vk_.GetSwapchainImagesKHR(device_, swapchain_, &imageCount, nullptr),
                     "vkGetSwapchainImagesKHR");
    std::vector<VkImage> images(imageCount);
    VulkanApi::Check(vk_.GetSwapchainImagesKHR(device_, swapchain_, &imageCount, images.data()),
                     "vkGetSwapchainImagesKHR");
    swapchainImages_ = std::move(images);
    // The device's size becomes the swapchain's extent, which the canvas and blit then use.
    SetSize(static_cast<int>(extent.Width), static_cast<int>(extent.Height));
}

void VulkanDevice::Resize() {
    CheckThread();
    if (HasSurface()) {
        // The canvas's images are replaced at the next acquisition: nothing may still draw into them.
        Canvas().Finish();
    }
    // An acquired image is given up unpresented; the canvas stays.
    acquired_ = false;
    // The swapchain's images may still be in use by the queue or presentation, so the device must
    // be idle before they go.
    VulkanApi::Check(vk_.DeviceWaitIdle(device_), "vkDeviceWaitIdle");
    DestroySwapchain();
    int width = 0;
    int height = 0;
    // With no drawable area, no swapchain is made and AcquireFrame keeps returning false.
    if (GetDrawableSize(width, height)) {
        CreateSwapchain();
        // A new swapchain comes with a new offscreen image of its extent: the canvas makes its images
        // anew and keeps its pipelines, uploaded images and glyphs.
        if (HasSurface() && swapchain_ != VK_NULL_HANDLE) {
            // On the first build there is no canvas yet; PrepareCanvas makes one at this size.
            Canvas().Resize(Width(), Height());
        }
    }
}

void VulkanDevice::DestroySwapchain() {
    // Checking for null lets both Resize and the lifetime release call this, in either order.
    if (swapchain_ == VK_NULL_HANDLE) {
        return;
    }
    vk_.DestroySwapchainKHR(device_, swapchain_, nullptr);
    swapchain_ = VK_NULL_HANDLE;
    // The images belong to the swapchain, so only the list of handles is cleared.
    swapchainImages_.clear();
}

} // namespace lumbrix
