/*
 * Finds the two ANGLE libraries in an "angle" folder under a given folder and, when both exist,
 * puts their absolute paths into the environment variables SDL reads.
 */
#include "backends/graphics/AngleRuntime.h"

#include <cstdlib>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

const char* AngleRuntime::EglLibraryName() {
#if defined(_WIN32)
    return "libEGL.dll";
#else
    return "libEGL.so";
#endif
}

const char* AngleRuntime::GlesLibraryName() {
#if defined(_WIN32)
    return "libGLESv2.dll";
#else
    return "libGLESv2.so";
#endif
}

bool AngleRuntime::TryLocate(const fs::path& folder, std::optional<std::string>& eglLibrary,
                             std::optional<std::string>& glesLibrary) {
    // Cleared first, so every false return leaves both outputs empty.
    eglLibrary.reset();
    glesLibrary.reset();
    if (folder.empty()) {
        return false;
    }
    // Absolute paths only: the loader must never search for these names elsewhere.
    std::error_code error;
    fs::path base = fs::absolute(folder, error);
    if (error) {
        return false;
    }
    fs::path egl = base / "angle" / EglLibraryName();
    fs::path gles = base / "angle" / GlesLibraryName();
    // Both must be regular files; a missing one, or an error while checking, is false.
    if (!fs::is_regular_file(egl, error) || !fs::is_regular_file(gles, error)) {
        return false;
    }
    // lexically_normal drops "." and ".." segments, so "/app/./angle/libEGL.so" becomes
    // "/app/angle/libEGL.so".
    eglLibrary = egl.lexically_normal().string();
    glesLibrary = gles.lexically_normal().string();
    return true;
}

bool AngleRuntime::ExportLibraryPaths(const fs::path& folder) {
    std::optional<std::string> egl;
    std::optional<std::string> gles;
    if (!TryLocate(folder, egl, gles)) {
        return false;
    }
    // Overwrites any value already set; the GLES variable is set only after the EGL one succeeded.
    return setenv(EglVariable, egl->c_str(), 1) == 0 && setenv(GlesVariable, gles->c_str(), 1) == 0;
}

} // namespace lumbrix
