#pragma once

#include "platform/graphics/SdlGraphicsDevice.h"

#include <memory>
#include <vector>

namespace lumbrix {

// The last resort: the canvas draws on a CPU GL context (OSMesa) into the frame bitmap, which
// reaches the window through SDL's software renderer as a streaming texture.
class SdlSoftwareDevice : public SdlGraphicsDevice {
public:
    using SdlGraphicsDevice::SdlGraphicsDevice;
    ~SdlSoftwareDevice() override;

    GraphicsBackendKind Kind() const override { return GraphicsBackendKind::Software; }
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

private:
    struct Native;

    void Resize(int width, int height);
    void ReleasePixels();
    void MakeCurrent();

    std::shared_ptr<Native> native_;
    std::vector<uint8_t> pixels_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

} // namespace lumbrix
