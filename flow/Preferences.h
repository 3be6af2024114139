#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumbrix {

// The owner of the saved files; for now, where they live.
class Preferences {
public:
    static constexpr const char* SaveFolderName = "Lumbrix_SaveData";

    // Chosen on first use and kept for the run.
    static const std::string& SaveDirectory();

    // Beside the program (unless inside a macOS application bundle), else the documents folder,
    // else local application data, else "."; each candidate must be creatable and writable.
    static std::string
    DetermineSaveDirectory(const std::filesystem::path& programFolder,
                           const std::optional<std::filesystem::path>& documents,
                           const std::optional<std::filesystem::path>& localApplicationData);

    // Some ancestor is "MacOS" inside "Contents" inside "*.app" (ASCII case ignored).
    static bool IsInsideMacAppBundle(const std::filesystem::path& path);
    // Creates the folder and proves it writable with a probe file; any failure gives false.
    static bool TryCreateDirectory(const std::filesystem::path& folder);

    // The folder holding the running program; the user's documents and local application-data folders.
    static std::filesystem::path ProgramFolder();
    static std::optional<std::filesystem::path> DocumentsFolder();
    static std::optional<std::filesystem::path> LocalApplicationDataFolder();
};

} // namespace lumbrix
