#pragma once

#include "engine/util/Exceptions.h"
#include "backends/graphics/GlContextRefusedException.h"

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

namespace lumbrix {

// Which GL context a device asks SDL for.
struct GlContextProfile {
    static constexpr int CoreProfile = 1;
    static constexpr int EsProfile = 4;

    std::optional<std::string> EglLibraryPath;
    std::optional<std::string> GlesLibraryPath;
    int ProfileMask = CoreProfile;
    int MajorVersion = 3;
    int MinorVersion = 2;

    bool UsesAngle() const { return EglLibraryPath.has_value(); }

    // The desktop profile: core 3.2, no libraries of its own.
    static const GlContextProfile& Desktop() {
        static const GlContextProfile desktop{};
        return desktop;
    }

    // OpenGL ES 3.0 through the two ANGLE libraries.
    static GlContextProfile Angle(std::string eglLibrary, std::string glesLibrary) {
        return {std::move(eglLibrary), std::move(glesLibrary), EsProfile, 3, 0};
    }

    // ES 2.0 on the same libraries for an ANGLE 3.x profile; none otherwise.
    std::optional<GlContextProfile> Retry() const {
        if (!UsesAngle() || MajorVersion != 3) {
            return std::nullopt;
        }
        return GlContextProfile{EglLibraryPath, GlesLibraryPath, EsProfile, 2, 0};
    }

    // Runs start with this profile; when SDL refused exactly this version (the refusal type itself,
    // not a kind derived from it) and there is a fallback, runs it once more with the fallback.
    template <typename T> T Start(const std::function<T(const GlContextProfile&)>& start) const {
        if (!start) {
            throw tarvel2d::ArgumentNullException("start");
        }
        std::optional<GlContextProfile> retry = Retry();
        try {
            return start(*this);
        } catch (const GlContextRefusedException& refused) {
            if (typeid(refused) != typeid(GlContextRefusedException) || !retry) {
                throw;
            }
        }
        return start(*retry);
    }
};

} // namespace lumbrix
