#include "backends/graphics/BackendSelector.h"

namespace lumbrix {

std::string BackendSelector::CurrentPlatform() {
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

std::vector<GraphicsBackendKind>
BackendSelector::PreferenceOrder(const std::string& platform,
                                 const std::optional<GraphicsBackendKind>& forced) {
    using K = GraphicsBackendKind;
    if (forced) {
        return {*forced};
    }
    if (platform == "windows") {
        return {K::Vulkan, K::Angle, K::OpenGL, K::Software};
    }
    if (platform == "linux") {
        return {K::Vulkan, K::OpenGL, K::Software};
    }
    if (platform == "macos") {
        return {K::Metal, K::OpenGL, K::Software};
    }
    throw tarvel2d::PlatformNotSupportedException(platform);
}

std::string BackendSelector::PassedOverMessage(const std::vector<RendererFailure>& failures) {
    std::string message = "No desktop renderer completed its validation frame. Passed over: ";
    for (size_t i = 0; i < failures.size(); ++i) {
        message += (i > 0 ? ", " : "") + GraphicsBackendKindName(failures[i].Kind) + " (" +
                   failures[i].Message() + ")";
    }
    return message;
}

} // namespace lumbrix
