/*
 * Picks the graphics back ends to try on each platform and builds the messages shown when none
 * starts or a forced one is refused.
 */
#include "backends/graphics/BackendSelector.h"

#include "backends/graphics/GraphicsBackendNames.h"

namespace lumbrix {

// Decided at compile time; any target that is neither Windows nor Apple counts as linux.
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
    // A forced kind is tried alone, on any platform, with no fallback.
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

// Failures keep the order given, comma-separated, each as its kind name with its message in
// brackets.
std::string BackendSelector::PassedOverMessage(const std::vector<RendererFailure>& failures) {
    std::string message = "No desktop renderer completed its validation frame. Passed over: ";
    for (size_t i = 0; i < failures.size(); ++i) {
        message += (i > 0 ? ", " : "") + GraphicsBackendKindName(failures[i].Kind) + " (" +
                   failures[i].Message() + ")";
    }
    return message;
}

std::string BackendSelector::ForcedRefusal(GraphicsBackendKind kind, const std::string& reason) {
    using K = GraphicsBackendKind;
    const std::string option = "--renderer " + GraphicsBackendNames::OptionName(kind);
    std::string line = GraphicsBackendKindName(kind) + " (" + option + ") cannot start: " + reason;
    // A reason that already names --renderer carries its own advice, so nothing is added.
    if (reason.find("--renderer") != std::string::npos)
        return line;
    // Trailing dots and blanks go so the advice joins cleanly: the reason "no driver. " gives
    // "...cannot start: no driver; install ...".
    while (!line.empty() && (line.back() == '.' || line.back() == ' '))
        line.pop_back();
    switch (kind) {
    case K::Vulkan:
        return line + "; install a Vulkan driver, or start without " + option + ".";
    case K::OpenGL:
        return line + "; install an OpenGL driver, or start without " + option + ".";
    case K::Angle:
        return line + "; place ANGLE's libraries in angle/ beside the program, or start without " + option + ".";
    case K::Metal:
        return line + ".";
    // Software has no driver to install, so it falls through to the plain advice after the switch.
    case K::Software:
        break;
    }
    return line + "; start without " + option + ".";
}

} // namespace lumbrix
