#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// Failures to inject into chosen graphics devices at fixed points, for automated runs.
// Copies share one plan: counts and fired faults are process-wide for it.
class FaultPlan {
public:
    struct Fault {
        std::string Point;
        GraphicsBackendKind Kind = GraphicsBackendKind::OpenGL;
        int Occurrence = 1;
        bool Fired = false;
    };

    // Called by a device at each point; throws the injected failure or returns.
    using Callback = std::function<void(const std::string& point)>;

    static const std::array<std::string, 3>& Points();

    FaultPlan();

    // One fault per "KIND:POINT" or "KIND:POINT#N" value, in order; the first bad value is an
    // ArgumentException.
    static FaultPlan Parse(const std::vector<std::string>& specs);
    static Fault ParseOne(const std::string& spec);
    static std::string Malformed(const std::string& spec);

    // Plain decimal digits (no sign, no blanks; leading zeros allowed) of a value from 1 to the
    // largest 32-bit signed integer; nothing otherwise.
    static std::optional<int> ParseCount(const std::string& text);
    // "metal", "vulkan", "angle", "gl"/"opengl", "software" in any letter case.
    static std::optional<GraphicsBackendKind> ParseKind(const std::string& name);

    // Counts one more device of the kind and returns the callback bound to that attempt.
    Callback For(GraphicsBackendKind kind) const;

    bool Empty() const;
    std::vector<Fault> Faults() const;

private:
    struct State {
        std::mutex Lock;
        std::vector<Fault> Faults;
        std::map<GraphicsBackendKind, int> Counts;
    };
    std::shared_ptr<State> state_;
};

} // namespace lumbrix
