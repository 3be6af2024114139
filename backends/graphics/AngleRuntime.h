#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumbrix {

// The optional pair of ANGLE libraries in the folder "angle" beside the program.
class AngleRuntime {
public:
    static const char* EglLibraryName();
    static const char* GlesLibraryName();

    // True, with both absolute paths, only when both libraries are there; an empty folder is false.
    static bool TryLocate(const std::filesystem::path& folder, std::optional<std::string>& eglLibrary,
                          std::optional<std::string>& glesLibrary);

    // This SDL reads the two library paths of its EGL path only from the environment, which
    // must not change once other threads (the mixer, the log writer) run. So the program puts
    // them there once, at entry, when both libraries are beside it; true when it did.
    static bool ExportLibraryPaths(const std::filesystem::path& folder);
    // The environment variables SDL reads them from.
    static constexpr const char* EglVariable = "SDL_VIDEO_EGL_DRIVER";
    static constexpr const char* GlesVariable = "SDL_VIDEO_GL_DRIVER";
};

} // namespace lumbrix
