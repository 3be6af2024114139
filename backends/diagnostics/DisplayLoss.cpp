#include "backends/diagnostics/DisplayLoss.h"

#include "engine/util/Log.h"
#include "backends/diagnostics/CrashHandlers.h"
#include "backends/graphics/SdlCompat.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace lumbrix {

namespace {

std::function<void()>& LastAction() {
    static std::function<void()> action;
    return action;
}

std::atomic<bool> handling{false};

int OnLost(::Display* display) {
    // A second loss while the first is handled (another thread's, or the last action's own) ends
    // the process at once.
    if (!handling.exchange(true)) {
        DisplayLoss::Report(display != nullptr ? DisplayString(display) : "");
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Not exit(): the destructors of what the main thread is still inside would meet a display
    // that is gone.
    _exit(DisplayLoss::ExitCode);
}

} // namespace

void DisplayLoss::Install() {
    XSetIOErrorHandler(&OnLost);
}

void DisplayLoss::SetLastAction(std::function<void()> action) {
    LastAction() = std::move(action);
}

void DisplayLoss::Report(const std::string& display) {
    try {
        tarvel2d::Log::For("Lumbrix.Host")
            .Error("DisplayLost", "Lost the X display '{Display}': the game keeps what it holds and closes",
                   display);
    } catch (...) {
    }
    if (SdlCompat::IsMainThread() && LastAction()) {
        try {
            LastAction()();
        } catch (...) {
            // What could not be written has said so in the log.
        }
    }
    try {
        CrashHandlers::CloseLogs();
    } catch (...) {
    }
}

} // namespace lumbrix
