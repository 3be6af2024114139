#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <string>

namespace lumbrix {

// The adapter line a device writes once it stands.
class GraphicsDeviceLog {
public:
    static void Adapter(GraphicsBackendKind kind, const std::string& name, const std::string& version);
};

} // namespace lumbrix
