#pragma once

#include "backends/canvas/GlFunctions.h"
#include "engine/util/Exceptions.h"
#include "backends/graphics/GlContextProfile.h"
#include "backends/graphics/GlContextRefusedException.h"
#include "backends/graphics/GraphicsDeviceLostException.h"
#include "backends/graphics/SdlGraphicsDevice.h"

#include <memory>

namespace lumbrix {

class GlHintScope;
class XErrorTrap;

// The canvas on a GL context that SDL makes on the window.
class SdlGlDevice : public SdlGraphicsDevice {
public:
    // acceptsCpuDriver: false while a faster back end may still start; a context whose driver draws
    // on the CPU is then refused with a CpuDriverRefusedException (the Software device's own 2D
    // canvas beats an emulated GPU there).
    SdlGlDevice(FaultCallback fault, const GlContextProfile* profile, bool acceptsCpuDriver = true);
    ~SdlGlDevice() override;

    GraphicsBackendKind Kind() const override;
    void Initialize() override;
    bool AcquireFrame() override;
    void Present() override;

    // Whether GL_RENDERER names one of Mesa's drivers that draw on the CPU.
    static bool IsCpuDriver(const std::string& renderer);
    static GraphicsDeviceLostException SwapFailed(const std::string& errorText);
    // ANGLE through SDL's EGL path: EGL forced, the ES driver, and the two libraries by path.
    static void ApplyAngleHints(const GlContextProfile& profile, GlHintScope& hints);
    static GlContextRefusedException WindowRefused(const GlContextProfile& profile,
                                                   const std::exception& error);
    // The refusal for an X error of the GL driver's requests ("X_GLXCreateContext: BadValue (...)").
    static tarvel2d::InvalidOperationException XRefused(const std::string& error);

protected:
    bool ContextLost() override;

private:
    void CreateContext(XErrorTrap& trap);
    void CreateSurface(int width, int height);
    int GetInteger(unsigned name);
    std::string GetString(unsigned name);

    GlContextProfile profile_;
    bool acceptsCpuDriver_ = true;
    SDL_GLContext context_ = nullptr;
    unsigned framebuffer_ = 0;
    std::unique_ptr<canvas::GlFunctions> gl_;
};

} // namespace lumbrix
