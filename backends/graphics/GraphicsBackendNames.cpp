/*
 * Maps back-end kinds to and from the short names used on the command line. Parsing is a
 * case-insensitive match against a fixed table in which both "gl" and "opengl" give OpenGL.
 * OptionName returns one spelling per kind, "gl" for OpenGL.
 */
#include "backends/graphics/GraphicsBackendNames.h"

#include "engine/util/Invariant.h"

namespace lumbrix {

bool GraphicsBackendNames::TryParse(const std::optional<std::string>& name, GraphicsBackendKind& kind) {
    // An absent name parses as no kind, so an unset option can be passed straight through; kind is
    // left untouched on every false return.
    if (!name) {
        return false;
    }
    static const struct {
        const char* Name;
        GraphicsBackendKind Kind;
    } names[] = {{"metal", GraphicsBackendKind::Metal},   {"vulkan", GraphicsBackendKind::Vulkan},
                 {"angle", GraphicsBackendKind::Angle},   {"gl", GraphicsBackendKind::OpenGL},
                 {"opengl", GraphicsBackendKind::OpenGL}, {"software", GraphicsBackendKind::Software}};
    for (const auto& entry : names) {
        if (tarvel2d::Invariant::EqualsIgnoreCase(*name, entry.Name)) {
            kind = entry.Kind;
            return true;
        }
    }
    return false;
}

std::string GraphicsBackendNames::OptionName(GraphicsBackendKind kind) {
    switch (kind) {
    case GraphicsBackendKind::Metal:
        return "metal";
    case GraphicsBackendKind::Vulkan:
        return "vulkan";
    case GraphicsBackendKind::Angle:
        return "angle";
    case GraphicsBackendKind::OpenGL:
        return "gl";
    case GraphicsBackendKind::Software:
        return "software";
    }
    return {};
}

} // namespace lumbrix
