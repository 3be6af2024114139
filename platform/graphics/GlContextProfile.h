#pragma once

#include <optional>
#include <string>

namespace lumbrix {

// Which GL context a device asks SDL for.
struct GlContextProfile {
    std::optional<std::string> EglLibraryPath;
    std::optional<std::string> GlesLibraryPath;
    int ProfileMask = 1; // 1 core, 4 OpenGL ES
    int MajorVersion = 3;
    int MinorVersion = 2;

    bool UsesAngle() const { return EglLibraryPath.has_value(); }

    // The desktop profile: core 3.2, no libraries of its own.
    static const GlContextProfile& Desktop() {
        static const GlContextProfile desktop{};
        return desktop;
    }
};

} // namespace lumbrix
