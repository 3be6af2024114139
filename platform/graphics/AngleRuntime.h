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
};

} // namespace lumbrix
