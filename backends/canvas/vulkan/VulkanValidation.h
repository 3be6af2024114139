#pragma once

#include "backends/canvas/vulkan/VulkanEntryPoints.h"

#include <string>
#include <vector>

namespace lumbrix::canvas {

// The Khronos validation layer with its synchronisation checks, for a run that asks for it, and the
// messages of any layer: each is logged at the layer's severity ("Vulkan validation: ...") and kept,
// so a test fails when there was one. Past the first 64 of a process they are only counted, and the
// count is logged when an instance goes. Made for one instance's creation and kept while the
// instance lives.
class VulkanValidation {
public:
    // Set (and not "0"), asks for the layer; so does naming it in the loader's VK_INSTANCE_LAYERS.
    static constexpr const char* Variable = "LUMBRIX_VULKAN_VALIDATION";
    static constexpr const char* Layer = "VK_LAYER_KHRONOS_validation";

    static bool Asked();
    // Whether the loader can load the layer.
    static bool LayerInstalled(const VulkanEntryPoints& global);

    explicit VulkanValidation(const VulkanEntryPoints& global);
    VulkanValidation(const VulkanValidation&) = delete;
    VulkanValidation& operator=(const VulkanValidation&) = delete;

    // Adds what the instance needs: the layer, its features and messages through the create info's
    // chain, and the extensions. The lists and this object must outlive the creation call.
    void Prepare(VkInstanceCreateInfo& info, std::vector<const char*>& layers,
                 std::vector<const char*>& extensions);
    // After the instance is made and its functions loaded: the messenger for the rest of its life.
    void Start(const VulkanEntryPoints& instanceFunctions, VkInstance instance);
    // Before the instance goes; logs how many messages were left out of the log.
    void Stop(const VulkanEntryPoints& instanceFunctions, VkInstance instance);
    // Logs how many messages were left out of the log since it last said, if any.
    static void ReportUnlogged();
    // Whether the layer is loaded with its synchronisation checks.
    bool Validating() const { return validating_; }

    // The messages recorded in this process since the last call, oldest first.
    static std::vector<std::string> TakeMessages();

private:
    static VKAPI_ATTR VkBool32 VKAPI_CALL Received(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                  VkDebugUtilsMessageTypeFlagsEXT types,
                                                  const VkDebugUtilsMessengerCallbackDataEXT* data, void* user);

    bool debugUtils_ = false;
    bool validating_ = false;
    bool features_ = false;
    VkValidationFeatureEnableEXT enabled_[1] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    VkValidationFeaturesEXT featureInfo_{};
    VkDebugUtilsMessengerCreateInfoEXT messengerInfo_{};
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
};

} // namespace lumbrix::canvas
