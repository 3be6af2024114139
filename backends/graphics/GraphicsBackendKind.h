#pragma once

#include <string>

namespace lumbrix {

// The graphics back ends, numbered as the renderer marker and the logs store them.
enum class GraphicsBackendKind { Vulkan = 0, Metal = 1, OpenGL = 2, Angle = 3, Software = 4 };

// The member name ("OpenGL", "Software", ...): the text form in titles, logs and the marker.
inline std::string GraphicsBackendKindName(GraphicsBackendKind kind) {
    switch (kind) {
    case GraphicsBackendKind::Vulkan:
        return "Vulkan";
    case GraphicsBackendKind::Metal:
        return "Metal";
    case GraphicsBackendKind::OpenGL:
        return "OpenGL";
    case GraphicsBackendKind::Angle:
        return "Angle";
    case GraphicsBackendKind::Software:
        return "Software";
    }
    return std::to_string(static_cast<int>(kind));
}

} // namespace lumbrix
