#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <optional>
#include <string>

namespace lumbrix {

// The back-end names accepted on the command line and in faults.
class GraphicsBackendNames {
public:
    // "metal", "vulkan", "angle", "gl" or "opengl", "software", in any letter case.
    static bool TryParse(const std::optional<std::string>& name, GraphicsBackendKind& kind);
    // The name that asks for the kind on the command line: "vulkan", "gl", ...
    static std::string OptionName(GraphicsBackendKind kind);
};

} // namespace lumbrix
