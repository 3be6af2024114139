/*
 * Writes one info line to the graphics log naming the back end, adapter and version, e.g. "Adapter
 * OpenGL: <name>, <version>".
 */
#include "backends/graphics/GraphicsDeviceLog.h"

#include "engine/util/Log.h"

namespace lumbrix {

void GraphicsDeviceLog::Adapter(GraphicsBackendKind kind, const std::string& name,
                                const std::string& version) {
    tarvel2d::Log::For("Lumbrix.Graphics")
        .Info("Adapter", "Adapter {Backend}: {Name}, {Version}", GraphicsBackendKindName(kind), name,
              version);
}

} // namespace lumbrix
