#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumbrix {

// The dialog that tells the player the game stopped, and can open the log folder.
class CrashDialog {
public:
    struct Settings {
        std::string Title = "Lumbrix";
        std::filesystem::path LogFolder;
        std::optional<std::filesystem::path> LogFile;
        bool Enabled = true;
    };

    static void Configure(Settings settings);
    static Settings Current();

    // True when the log file is known and exists.
    static bool HasFileLog();
    // Shows the dialog (nothing when disabled); "Open log folder" opens the folder's file URL.
    static void Show(const std::string& message);

    // "file://" and the absolute path with every byte outside the unreserved set and "/" percent-encoded.
    static std::string FileUrl(const std::filesystem::path& folder);
};

} // namespace lumbrix
