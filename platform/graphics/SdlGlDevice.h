#pragma once

#include "platform/canvas/GlFunctions.h"
#include "platform/graphics/GlContextProfile.h"
#include "platform/graphics/GlContextRefusedException.h"
#include "platform/graphics/GraphicsDeviceLostException.h"
#include "platform/graphics/SdlGraphicsDevice.h"

#include <memory>

namespace lumbrix {

class GlHintScope;

// The canvas on a GL context that SDL makes on the window.
class SdlGlDevice : public SdlGraphicsDevice {
public:
    SdlGlDevice(FaultCallback fault, const GlContextProfile* profile);
    ~SdlGlDevice() override;

    GraphicsBackendKind Kind() const override;
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

    static GraphicsDeviceLostException SwapFailed(const std::string& errorText);
    // ANGLE through SDL's EGL path: EGL forced, the ES driver, and the two libraries by path.
    static void ApplyAngleHints(const GlContextProfile& profile, GlHintScope& hints);
    static GlContextRefusedException WindowRefused(const GlContextProfile& profile,
                                                   const std::exception& error);

protected:
    bool ContextLost() override;

private:
    void CreateContext();
    void CreateSurface(int width, int height);
    int GetInteger(unsigned name);
    std::string GetString(unsigned name);

    GlContextProfile profile_;
    SDL_GLContext context_ = nullptr;
    unsigned framebuffer_ = 0;
    std::unique_ptr<canvas::GlFunctions> gl_;
};

} // namespace lumbrix
