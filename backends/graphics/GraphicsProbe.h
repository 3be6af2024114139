#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <map>
#include <string>
#include <vector>

namespace lumbrix {

// What the GPU drivers are, learned in a child process of the program before a plain start tries
// them in its own. A kind whose only driver draws on the CPU is passed over there, so a start that goes
// on to the Software device never maps its driver: Mesa's shader compiler (libLLVM) is linked never to
// be unloaded, and GLX keeps a display's GL driver until the display is closed. A driver that kills or
// hangs the child would do the same to the game: that kind is refused and never tried in the game.
class GraphicsProbe {
public:
    // The program started with this option answers for the kinds named after it.
    static constexpr const char* Option = "--graphics-probe";
    // A child that has not answered for a kind by then is stopped, and the kind refused. Starting a
    // driver takes well under a second; the bound is for one that hangs.
    static constexpr int TimeLimitSeconds = 30;
    // For tests: another bound in whole seconds (1 to 3600), and faults the child acts out when it
    // reaches a kind: "crash:KIND" (dies of SIGSEGV), "stop:KIND" (stops itself, so never answers),
    // "exit:KIND" (exits with 1 unanswered), several joined with commas.
    static constexpr const char* TimeLimitVariable = "LUMBRIX_PROBE_SECONDS";
    static constexpr const char* FaultVariable = "LUMBRIX_PROBE_FAULT";

    // The program that answers Option (the game's own entry sets itself); while none is set, every
    // kind is tried in the asking process.
    static void SetProgram(const std::string& path);
    static const std::string& Program();

    // In the child: starts SDL's video and each named kind ("vulkan", "gl") in turn as a plain start
    // would, and prints a line for each as soon as it is known ("cpu <name> <refusal>" when its only
    // driver draws on the CPU, else "ok <name>"), then "done". Returns the exit code.
    static int Answer(const std::vector<std::string>& names);

    // Why a kind is not to be started in the game.
    struct Refusal {
        std::string Reason;
        // Its only driver draws on the CPU: tried all the same when every other kind has failed.
        // Otherwise the driver killed or hung the child, and the kind is never tried in the game.
        bool CpuDriver = false;
        bool operator==(const Refusal&) const = default;
    };
    // How a child ended.
    struct ChildEnd {
        enum class Way { Exited, Signalled, TimedOut };
        Way How = Way::Exited;
        // The exit code, or the signal.
        int Code = 0;
        int Seconds = TimeLimitSeconds;
    };
    // What one child's output and end say of the kinds it was asked about, in order: their refusals,
    // and the kinds it did not reach (to ask a new child). A child that ended without "done" refuses
    // the kind it was starting, the first it did not answer for.
    static std::map<GraphicsBackendKind, Refusal> Judge(const std::vector<GraphicsBackendKind>& asked,
                                                        const std::string& output, const ChildEnd& end,
                                                        std::vector<GraphicsBackendKind>& notReached);
    // The refusal of the kind a child was starting when it ended so.
    static std::string Unanswered(const ChildEnd& end);

    // In the parent: the refusals of those kinds (Vulkan and OpenGL; others are not asked). A child
    // that fails is followed by another for the kinds it did not reach. Empty when no program is set;
    // kinds no child could be started for are left to the asking process.
    static std::map<GraphicsBackendKind, Refusal> Refusals(const std::vector<GraphicsBackendKind>& kinds);
};

} // namespace lumbrix
