#pragma once
// What the benchmarks that run the whole shell share: saves kept in memory (a benchmark never touches
// the player's own), the game in a window, a private 1920 x 1080 X server, and the program's folder
// with the build folder's generated content linked into it.
#include "engine/sound/SoundManager.h"
#include "progress/IPreferenceStore.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "widgets/text/Messages.h"
#include "flow/app/LumbrixApplication.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace bench {

class MemoryStore : public lumbrix::IPreferenceStore {
public:
    std::string TypeName() const override { return "MemoryStore"; }
    const std::string& Directory() const override { return directory_; }
    std::optional<std::string> Read(const std::string& fileName) override {
        auto found = files_.find(fileName);
        if (found == files_.end())
            return std::nullopt;
        return found->second;
    }
    void Write(const std::string& fileName, const std::string& text) override { files_[fileName] = text; }
    void KeepDamaged(const std::string&) override {}

private:
    std::string directory_ = "memory";
    std::map<std::string, std::string> files_;
};

// The game as the desktop runs it, in a window (the plain application asks for full screen).
class WindowedApplication : public lumbrix::LumbrixApplication {
protected:
    bool ForcesFullScreen() const override { return false; }
};

inline XvfbDisplay& Display() {
    static XvfbDisplay display("1920x1080x24");
    setenv("DISPLAY", display.Display().c_str(), 1);
    return display;
}

// The game reads its content beside the program, and the benchmark lives one folder below the
// content: the content is linked in. Empty when the build has no generated content.
inline std::filesystem::path ContentFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        return {};
    for (const char* linked : {"Assets", "Resources"}) {
        const fs::path made = folder.parent_path() / linked;
        if (!fs::exists(made))
            return {};
        if (!fs::exists(folder / linked, error))
            fs::create_directory_symlink(made, folder / linked, error);
    }
    return fs::exists(folder / "Assets" / "Content" / "Graphics") ? folder : fs::path{};
}

// What a shell leaves behind once it is disposed, so the next one starts afresh.
inline void ResetGameState() {
    tarvel2d::SoundManager::Reset();
    lumbrix::Preferences::Reset();
    lumbrix::UserData::ResetInstance();
    lumbrix::Messages::Reset();
    SDL_Quit();
}

} // namespace bench
