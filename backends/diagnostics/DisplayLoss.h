#pragma once

#include <functional>
#include <string>

namespace lumbrix {

// The X server gone while the game runs (it ended, or the desktop session closed). Xlib then calls
// one handler, and the process must end with it: nothing can be drawn or asked of the server again.
// Instead of Xlib's bare message and exit, ours says so in one line, runs the last action on the
// main thread (the shell's: the game writes what it holds, the same path as at a quit; writing the
// saves asks nothing of the display), closes the logs and ends the run with exit code 1.
class DisplayLoss {
public:
    static constexpr int ExitCode = 1;

    // Becomes Xlib's I/O error handler (process-wide); called once SDL's video has connected. A write
    // to a server that is gone raises SIGPIPE first, which the entry has ignored.
    static void Install();
    // What to run before the process ends; empty for nothing. Main thread only.
    static void SetLastAction(std::function<void()> action);
    // The handler's work but the end of the process: the line naming the display, the last action
    // (only when on the main thread, where the game runs) and the logs closed.
    static void Report(const std::string& display);
};

} // namespace lumbrix
