/*
 * Decides at construction whether to load the validation layer and which of the
 * validation-features and debug-utils extensions to enable. It then splices them into an
 * instance's create info and creates and destroys the messenger around the instance's life.
 * Prepare must run before the instance is created, Start after it, and Stop before the instance is
 * destroyed. Received and the static members share process-wide state behind one mutex: the kept
 * message texts, and two overflow counters drained separately, one by TakeMessages and one by
 * ReportUnlogged.
 */
#include "backends/canvas/vulkan/VulkanValidation.h"

#include "engine/util/Log.h"
#include "backends/canvas/vulkan/VulkanApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lumbrix::canvas {

namespace {

// The first messages are kept and logged; a fault that repeats every frame would fill memory and the
// log, so the rest are only counted.
constexpr size_t KeptMessages = 64;
// Guards the four values below, since Received runs on whichever thread made the call being
// reported.
std::mutex messagesMutex;
std::vector<std::string> recordedMessages;
// Each message past the cap raises both counters. TakeMessages zeroes this one and ReportUnlogged
// zeroes the next, so each reports the overflow since its own last call. With 70 messages and no
// take in between, 64 are kept and both counters reach 6.
size_t unkeptMessages = 0;
// Left out of the log since it last said how many: told when an instance goes, so at the latest at
// the end of the run. The worst severity among them is the level that tells it.
size_t unloggedMessages = 0;
// Raised with std::max, so the enum's order is the measure of severity. ReportUnlogged resets it
// to Warning.
tarvel2d::LogLevel unloggedLevel = tarvel2d::LogLevel::Warning;

// The layer's severity as the log's level.
tarvel2d::LogLevel LevelOf(VkDebugUtilsMessageSeverityFlagBitsEXT severity) {
    // Vulkan's severity bits grow with severity (verbose, info, warning, error), so testing from
    // the top maps a single bit: an error bit gives Error, and a verbose bit falls through to
    // Debug.
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)
        return tarvel2d::LogLevel::Error;
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT)
        return tarvel2d::LogLevel::Warning;
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT)
        return tarvel2d::LogLevel::Information;
    return tarvel2d::LogLevel::Debug;
}

// Exact name match; an empty list gives false, so a failed enumeration reads as "not offered".
bool Offers(const std::vector<VkExtensionProperties>& extensions, const char* name) {
    for (const VkExtensionProperties& extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) {
            return true;
        }
    }
    return false;
}

// The usual two-call enumeration: the count, then the properties. Any result other than
// VK_SUCCESS, including VK_INCOMPLETE when the list grew between the calls, yields an empty list.
// A null layer asks for what the loader and drivers provide; a layer name asks for what that layer
// adds.
std::vector<VkExtensionProperties> InstanceExtensions(const VulkanEntryPoints& global, const char* layer) {
    uint32_t count = 0;
    if (global.EnumerateInstanceExtensionProperties(layer, &count, nullptr) != VK_SUCCESS) {
        return {};
    }
    std::vector<VkExtensionProperties> extensions(count);
    if (global.EnumerateInstanceExtensionProperties(layer, &count, extensions.data()) != VK_SUCCESS) {
        return {};
    }
    // The second call may report fewer entries than the first sized the vector for.
    extensions.resize(count);
    return extensions;
}

} // namespace

bool VulkanValidation::Asked() {
    const char* value = std::getenv(Variable);
    // Any non-empty value other than exactly "0" asks for the layer, so "00" asks too.
    if (value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0) {
        return true;
    }
    const char* layers = std::getenv("VK_INSTANCE_LAYERS");
    // A substring match on the whole variable, whatever separators it uses.
    return layers != nullptr && std::strstr(layers, Layer) != nullptr;
}

bool VulkanValidation::LayerInstalled(const VulkanEntryPoints& global) {
    uint32_t count = 0;
    // Unlike InstanceExtensions, a failed enumeration here is handed to VulkanApi::Check instead
    // of being read as absence.
    VulkanApi::Check(global.EnumerateInstanceLayerProperties(&count, nullptr), "vkEnumerateInstanceLayerProperties");
    std::vector<VkLayerProperties> available(count);
    VulkanApi::Check(global.EnumerateInstanceLayerProperties(&count, available.data()),
                     "vkEnumerateInstanceLayerProperties");
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(available[i].layerName, Layer) == 0) {
            return true;
        }
    }
    return false;
}

VulkanValidation::VulkanValidation(const VulkanEntryPoints& global) {
    // Looked for before any layer, so messages can be received even when validation is not asked
    // for or the layer is missing.
    debugUtils_ = Offers(InstanceExtensions(global, nullptr), VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (Asked()) {
        if (LayerInstalled(global)) {
            validating_ = true;
            const std::vector<VkExtensionProperties> offered = InstanceExtensions(global, Layer);
            features_ = Offers(offered, VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
            // The layer may provide debug utils itself, so either source enables it.
            debugUtils_ = debugUtils_ || Offers(offered, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        } else {
            tarvel2d::Log::For("Lumbrix.Graphics")
                .Warn("VulkanValidationMissing", "Vulkan validation asked for, but {Layer} is not installed",
                      std::string(Layer));
        }
    }
}

void VulkanValidation::Prepare(VkInstanceCreateInfo& info, std::vector<const char*>& layers,
                               std::vector<const char*>& extensions) {
    // Builds the chain from the front: the messenger info, then the features, then whatever the
    // caller had already chained.
    const void* chain = info.pNext;
    if (validating_) {
        layers.push_back(Layer);
    }
    if (features_) {
        extensions.push_back(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
        featureInfo_.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT;
        featureInfo_.pNext = chain;
        featureInfo_.enabledValidationFeatureCount = 1;
        featureInfo_.pEnabledValidationFeatures = enabled_;
        chain = &featureInfo_;
    }
    if (debugUtils_) {
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        // Chained too, so the instance's own creation and destruction report as well.
        messengerInfo_.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
        messengerInfo_.pNext = chain;
        messengerInfo_.messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        messengerInfo_.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                                     VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                                     VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
        messengerInfo_.pfnUserCallback = &VulkanValidation::Received;
        chain = &messengerInfo_;
    }
    info.pNext = chain;
    // Counts and data pointers are taken after the pushes; the vectors must not grow again before
    // creation, or data() may move.
    info.enabledLayerCount = static_cast<uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
}

void VulkanValidation::Start(const VulkanEntryPoints& instanceFunctions, VkInstance instance) {
    if (!debugUtils_ || instanceFunctions.CreateDebugUtilsMessengerEXT == nullptr) {
        return;
    }
    // The same create info was chained into the instance's; cutting pNext keeps the features
    // struct and the caller's chain out of this separate call.
    messengerInfo_.pNext = nullptr;
    VulkanApi::Check(instanceFunctions.CreateDebugUtilsMessengerEXT(instance, &messengerInfo_, nullptr, &messenger_),
                     "vkCreateDebugUtilsMessengerEXT");
}

void VulkanValidation::Stop(const VulkanEntryPoints& instanceFunctions, VkInstance instance) {
    if (messenger_ != VK_NULL_HANDLE && instanceFunctions.DestroyDebugUtilsMessengerEXT != nullptr) {
        instanceFunctions.DestroyDebugUtilsMessengerEXT(instance, messenger_, nullptr);
    }
    // Cleared even when no destroy function was loaded, so a second Stop does nothing with the old
    // handle.
    messenger_ = VK_NULL_HANDLE;
    ReportUnlogged();
}

void VulkanValidation::ReportUnlogged() {
    size_t count = 0;
    tarvel2d::LogLevel level = tarvel2d::LogLevel::Warning;
    {
        std::lock_guard lock(messagesMutex);
        // Swapping takes the count and level and leaves 0 and Warning in one locked step, so a
        // message arriving meanwhile is counted for the next report rather than lost.
        std::swap(count, unloggedMessages);
        std::swap(level, unloggedLevel);
    }
    if (count == 0)
        return;
    const auto logger = tarvel2d::Log::For("Lumbrix.Graphics");
    const char* const text = "Vulkan validation: {Count} more messages were left out of the log";
    // Error only when at least one left-out message was an error; lesser ones leave the level at
    // Warning.
    if (level == tarvel2d::LogLevel::Error)
        logger.Error("VulkanValidationUnlogged", text, count);
    else
        logger.Warn("VulkanValidationUnlogged", text, count);
}

std::vector<std::string> VulkanValidation::TakeMessages() {
    std::lock_guard lock(messagesMutex);
    std::vector<std::string> taken;
    // Swapping empties the kept list, so after a take up to 64 new messages are kept and logged
    // again.
    taken.swap(recordedMessages);
    if (unkeptMessages > 0) {
        // The overflow since the last take becomes one last line, for example "(and 6 more)", and
        // is then zeroed.
        taken.push_back("(and " + std::to_string(unkeptMessages) + " more)");
        unkeptMessages = 0;
    }
    return taken;
}

VKAPI_ATTR VkBool32 VKAPI_CALL VulkanValidation::Received(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                          VkDebugUtilsMessageTypeFlagsEXT types,
                                                          const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    // The loader's own notices (a layer named in its environment, a driver it skipped) are warnings
    // of the general kind: what it did, not a fault of the program's.
    if (types == VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT && severity < VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        return VK_FALSE;
    }
    // The text is copied before locking; missing callback data or a missing message becomes "(no
    // text)".
    const std::string message = data != nullptr && data->pMessage != nullptr ? data->pMessage : "(no text)";
    const tarvel2d::LogLevel level = LevelOf(severity);
    {
        std::lock_guard lock(messagesMutex);
        // Over the cap, the message is neither kept nor logged; only the counts and the worst
        // level move.
        if (recordedMessages.size() >= KeptMessages) {
            ++unkeptMessages;
            ++unloggedMessages;
            unloggedLevel = std::max(unloggedLevel, level);
            return VK_FALSE;
        }
        recordedMessages.push_back(message);
    }
    // At the layer's own severity: a performance hint is a warning, not an error.
    const auto logger = tarvel2d::Log::For("Lumbrix.Graphics");
    // Logged after the lock is released, so a slow log does not hold up messages from other
    // threads.
    const char* const text = "Vulkan validation: {Message}";
    switch (level) {
    case tarvel2d::LogLevel::Error:
        logger.Error("VulkanValidation", text, message);
        break;
    case tarvel2d::LogLevel::Warning:
        logger.Warn("VulkanValidation", text, message);
        break;
    case tarvel2d::LogLevel::Information:
        logger.Info("VulkanValidation", text, message);
        break;
    default:
        // Covers anything LevelOf maps below Information.
        logger.Debug("VulkanValidation", text, message);
        break;
    }
    // The call that caused it goes on.
    return VK_FALSE;
}

} // namespace lumbrix::canvas
