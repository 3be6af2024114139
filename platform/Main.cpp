// The program's entry; the start-up steps live in the platform library so tests can drive them.
#include "game/Kinds.h"
#include "flow/LevelApplication.h"
#include "progress/Preferences.h"
#include "flow/app/DesktopLumbrixApplication.h"
#include "progress/LevelNumbers.h"
#include "platform/entry/Program.h"
#include "platform/host/CanvasShellRenderer.h"
#include "platform/host/PreferenceWindowSettings.h"
#include "platform/host/SdlApplication.h"

#include <memory>

namespace {

// The game; --level N enters a level of the game (or the final level) in place of the splash, and a
// sample level plays alone. The window placement lives in the settings file. A sample level that
// cannot be loaded ends the run as a failure; in the game a level that fails returns to the menu.
bool RunShell(lumbrix::StartupContext& context) {
    lumbrix::PreferenceWindowSettings settings(lumbrix::Preferences::SettingsFile());
    const std::optional<int> level = context.Options.Level();
    lumbrix::SdlApplication shell(
        context.Audio, context.Options, context.SaveFolder,
        [level]() -> std::unique_ptr<tarvel2d::Tarvel2DGame> {
            if (level && lumbrix::LevelNumbers::IsSample(*level))
                return std::make_unique<lumbrix::LevelApplication>(*level);
            auto game = std::make_unique<lumbrix::DesktopLumbrixApplication>();
            game->SetStartLevel(level);
            return game;
        },
        &lumbrix::MakeCanvasShellRenderer, settings);
    shell.Run();
    bool failed = shell.Abandoned();
    if (auto* application = dynamic_cast<lumbrix::LevelApplication*>(&shell.Game()))
        failed = failed || application->Failed();
    shell.Dispose();
    return failed;
}

} // namespace

// The desktop message-bus client, the X GL libraries and the Vulkan drivers and layers keep a few
// records until the process ends: their bookkeeping, not a leak of ours (sanitized builds only read
// this).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libGL.so\n"
           "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\n"
           "leak:libVkLayer_\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

int main(int argc, char** argv) {
    lumbrix::RegisterKinds();
    return lumbrix::Program::Main(argc, argv, &RunShell);
}
