// The program's entry; the start-up steps live in the platform library so tests can drive them.
#include "flow/Preferences.h"
#include "platform/entry/Program.h"
#include "platform/host/PreferenceWindowSettings.h"
#include "platform/host/SdlApplication.h"
#include "platform/probe/ProbeGame.h"
#include "platform/render/CanvasRenderer.h"

#include <memory>

namespace {

lumbrix::ShellRenderer MakeRenderer() {
    auto renderer = std::make_unique<lumbrix::CanvasRenderer>();
    lumbrix::CanvasRenderer* target = renderer.get();
    lumbrix::ShellRenderer made;
    made.SetTarget = [target](lumbrix::canvas::Canvas& canvas, int width, int height) {
        target->SetTarget(&canvas, width, height);
    };
    made.Renderer = std::move(renderer);
    return made;
}

// The probe game runs until the game application exists; the window placement lives in the
// settings file.
bool RunShell(lumbrix::StartupContext& context) {
    lumbrix::PreferenceWindowSettings settings(lumbrix::Preferences::SettingsFile());
    lumbrix::SdlApplication shell(
        context.Audio, context.Options, context.SaveFolder,
        [] { return std::make_unique<lumbrix::ProbeGame>(); }, &MakeRenderer, settings);
    shell.Run();
    bool abandoned = shell.Abandoned();
    shell.Dispose();
    return abandoned;
}

} // namespace

int main(int argc, char** argv) {
    return lumbrix::Program::Main(argc, argv, &RunShell);
}
