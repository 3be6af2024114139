#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <map>
#include <string>
#include <vector>

namespace lumbrix {

// Which kinds would find only a CPU driver, learned in a child process of the program, so that a start
// that goes on to the Software device never maps their drivers: Mesa's shader compiler (libLLVM) is
// linked never to be unloaded, and GLX keeps a display's GL driver until the display is closed.
class GraphicsProbe {
public:
    // The program started with this option answers for the kinds named after it.
    static constexpr const char* Option = "--graphics-probe";
    // The child may take this long before the kinds are tried in this process instead.
    static constexpr int TimeLimitSeconds = 30;

    // The program that answers Option (the game's own entry sets itself); while none is set, every
    // kind is tried in the asking process.
    static void SetProgram(const std::string& path);
    static const std::string& Program();

    // In the child: starts SDL's video and each named kind ("vulkan", "gl") as a plain start would,
    // and prints "cpu <name> <refusal>" for each whose only driver draws on the CPU, then "done".
    // Returns the exit code.
    static int Answer(const std::vector<std::string>& names);
    // The lines a child printed, read: the refusal of each kind it named, or nothing when it did not
    // finish.
    static std::map<GraphicsBackendKind, std::string> ParseAnswer(const std::string& output);
    // In the parent: the CPU refusals of those kinds (Vulkan and OpenGL; others are not asked),
    // empty when no program is set or the child did not answer in time.
    static std::map<GraphicsBackendKind, std::string> CpuRefusals(const std::vector<GraphicsBackendKind>& kinds);
};

} // namespace lumbrix
