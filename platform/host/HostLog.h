#pragma once

#include "engine/util/Log.h"
#include "backends/graphics/GraphicsBackendKind.h"

#include <string>

namespace lumbrix {

// The desktop shell's log events ("Lumbrix.Host" unless noted); each is skipped when its level is off.
struct HostLog {
    static tarvel2d::Logger Host() { return tarvel2d::Log::For("Lumbrix.Host"); }

    // Category "Lumbrix.Audio".
    static void AudioUnavailable(const std::string& reason) {
        tarvel2d::Log::For("Lumbrix.Audio").Warn("AudioUnavailable", "Audio unavailable: {Reason}", reason);
    }
    static void WindowIconUnavailable(const std::string& reason) {
        Host().Warn("WindowIconUnavailable", "Window icon unavailable: {Reason}", reason);
    }
    static void QuittingAfterFrames(int frames) {
        Host().Info("QuittingAfterFrames", "Quitting after {Frames} frames, as asked", frames);
    }
    // The most memory the process held (its peak resident set), written as the frame loop ends.
    static void PeakMemory(long mebibytes) {
        Host().Info("PeakMemory", "Peak memory {Peak} MiB", mebibytes);
    }
    // audioOn: false when the silent back end is in use.
    static void Renderer(GraphicsBackendKind renderer, bool audioOn) {
        Host().Info("Renderer", "Renderer {Renderer}, audio {AudioState}", GraphicsBackendKindName(renderer),
                    audioOn ? "on" : "off");
    }
    static void RejectedRenderer(GraphicsBackendKind renderer, const std::string& reason) {
        Host().Warn("RejectedRenderer", "Rejected {Renderer}: {Reason}", GraphicsBackendKindName(renderer),
                    reason);
    }
    static void SkippingBlamedRenderer(GraphicsBackendKind renderer) {
        Host().Warn("SkippingBlamedRenderer",
                    "Skipping {Renderer}: the last launch did not survive starting it",
                    GraphicsBackendKindName(renderer));
    }
    // A level line of the input script names no body in the level when it is due.
    static void ScriptTouchSkipped(int frame, const std::string& reason) {
        Host().Warn("ScriptTouchSkipped", "Input script: the level touch of frame {Frame} is skipped: {Reason}",
                    frame, reason);
    }
    static void ShotNotWritten(const std::string& name) {
        Host().Warn("ShotNotWritten", "The scripted shot {Name} could not be written", name);
    }
    // The terminal the game was started from closed (SIGHUP): it quits as on a closed window.
    static void HungUp() { Host().Info("HungUp", "The terminal hung up: quitting as on a closed window"); }
    static void FocusChanged(bool active) { Host().Debug("FocusChanged", "Window focus {Active}", active); }
    static void DeviceLost(const std::string& reason) {
        Host().Warn("DeviceLost", "Graphics device lost: {Reason}", reason);
    }
    static void Recovered(GraphicsBackendKind renderer, int frame, int recoveries) {
        Host().Info("Recovered", "Recovered on {Renderer} at frame {Frame} (recovery {Recoveries})",
                    GraphicsBackendKindName(renderer), frame, recoveries);
    }
    // A file the game cannot run without is missing or damaged; the reason names it.
    static void CannotStart(const std::string& reason) {
        Host().Critical("CannotStart", "{Reason}", reason);
    }
    // A start the program cannot make (no display, a renderer asked for that cannot start).
    static void StartRefused(const std::string& reason) { Host().Error("StartRefused", "{Reason}", reason); }
    static void Abandoning(const std::string& reason) {
        Host().Error("Abandoning", "Abandoning: {Reason}", reason);
    }
};

} // namespace lumbrix
