/*
 * Keeps the dialog's settings in a function-local static behind a mutex, so Configure and Show may
 * run on different threads, and every reader works on a copy. Show builds an SDL message box
 * through NativeMessageBox. It offers the log folder only when the log file exists and the folder
 * is a directory, and opens the folder by its percent-encoded file URL.
 */
#include "backends/diagnostics/CrashDialog.h"

#include "backends/diagnostics/NativeMessageBox.h"

#include <SDL.h>
#include <mutex>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

CrashDialog::Settings& Stored() {
    static CrashDialog::Settings settings;
    return settings;
}

// The error_code overload keeps fs::exists from throwing; a path that cannot be checked counts as
// missing.
bool Exists(const std::optional<fs::path>& path) {
    std::error_code ignored;
    return path && !path->empty() && fs::exists(*path, ignored);
}

} // namespace

void CrashDialog::Configure(Settings settings) {
    std::lock_guard guard(SettingsLock());
    Stored() = std::move(settings);
}

CrashDialog::Settings CrashDialog::Current() {
    std::lock_guard guard(SettingsLock());
    return Stored();
}

bool CrashDialog::HasFileLog() {
    return Exists(Current().LogFile);
}

std::string CrashDialog::FileUrl(const fs::path& folder) {
    std::error_code error;
    // If no absolute path can be formed, the path is encoded as given.
    fs::path absolute = fs::absolute(folder, error);
    if (error) {
        absolute = folder;
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolute.lexically_normal().string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

void CrashDialog::Show(const std::string& message) {
    // A copy, so the settings lock is not held while the dialog waits for the player.
    Settings settings = Current();
    if (!settings.Enabled) {
        return;
    }
    std::error_code ignored;
    bool offerFolder = Exists(settings.LogFile) && !settings.LogFolder.empty() &&
                       fs::is_directory(settings.LogFolder, ignored);
    std::vector<NativeMessageBox::Button> buttons;
    const std::uint32_t closeFlags =
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    if (offerFolder) {
        buttons.push_back({1, "Open log folder", 0});
    }
    buttons.push_back({0, "Close", closeFlags});
    int pressed = NativeMessageBox::Show(SDL_MESSAGEBOX_ERROR, settings.Title, message, 0, buttons);
    // Button id 1 exists only when offerFolder was true.
    if (pressed == 1 && offerFolder) {
        // The path goes only into a percent-encoded URL, never through a shell.
        SDL_OpenURL(FileUrl(settings.LogFolder).c_str());
    }
}

} // namespace lumbrix
