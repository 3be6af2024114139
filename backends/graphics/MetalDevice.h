#pragma once

#include "backends/graphics/SdlGraphicsDevice.h"

namespace lumbrix {

// Metal exists only on macOS; on this platform the device refuses to start, so selection
// passes it over with its message.
class MetalDevice : public SdlGraphicsDevice {
public:
    using SdlGraphicsDevice::SdlGraphicsDevice;

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Metal; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;
};

} // namespace lumbrix
