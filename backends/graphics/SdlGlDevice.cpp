#include "backends/canvas/gl/GlCanvas.h"
#include "backends/graphics/SdlGlDevice.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/GlContextRefusedException.h"
#include "backends/graphics/GlHintScope.h"
#include "backends/graphics/GraphicsDeviceLog.h"
#include "backends/graphics/XErrorTrap.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace lumbrix {

namespace {

constexpr unsigned GlDrawFramebufferBinding = 0x8CA6;
constexpr unsigned GlVendor = 0x1F00;
constexpr unsigned GlRenderer = 0x1F01;
constexpr unsigned GlVersion = 0x1F02;

using GetGraphicsResetStatus = unsigned(APIENTRY*)();

void SetAttribute(SDL_GLattr attribute, int value) {
    if (SDL_GL_SetAttribute(attribute, value) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
}

} // namespace

SdlGlDevice::SdlGlDevice(FaultCallback fault, const GlContextProfile* profile, bool acceptsCpuDriver)
    : SdlGraphicsDevice([&]() -> FaultCallback {
          if (profile == nullptr) {
              throw tarvel2d::ArgumentNullException("profile");
          }
          return std::move(fault);
      }()),
      profile_(*profile), acceptsCpuDriver_(acceptsCpuDriver) {}

bool SdlGlDevice::IsCpuDriver(const std::string& renderer) {
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos)
            return true;
    }
    return false;
}

SdlGlDevice::~SdlGlDevice() {
    try {
        if (!IsDisposed()) {
            Dispose();
        }
    } catch (...) {
    }
}

GraphicsBackendKind SdlGlDevice::Kind() const {
    return profile_.UsesAngle() ? GraphicsBackendKind::Angle : GraphicsBackendKind::OpenGL;
}

void SdlGlDevice::Initialize() {
    CheckThread();
    // A GL library that does not match the X server (a driver missing or of another version) makes
    // requests the server refuses; their errors are this device's refusal, and so are those of
    // releasing what it made.
    XErrorTrap trap;
    // SDL reads these hints when it loads the GL library, which it does for the first GL window
    // and undoes with the last one. The video subsystem itself stays up for the whole run:
    // starting it again can fail to reach the display server, or land on another driver.
    GlHintScope hints;
    try {
        if (profile_.UsesAngle()) {
            ApplyAngleHints(profile_, hints);
        }
        CreateContext(trap);
        if (const std::optional<std::string> refused = trap.Check())
            throw XRefused(*refused);
    } catch (...) {
        // The X server's refusal says more than what it made SDL or GL report.
        const std::optional<std::string> refused = trap.Check();
        try {
            Dispose();
        } catch (...) {
        }
        hints.Dispose();
        if (refused)
            throw XRefused(*refused);
        throw;
    }
    hints.Dispose();
}

tarvel2d::InvalidOperationException SdlGlDevice::XRefused(const std::string& error) {
    return tarvel2d::InvalidOperationException("The X server refused the GL driver's request " + error);
}

void SdlGlDevice::ApplyAngleHints(const GlContextProfile& profile, GlHintScope& hints) {
    hints.Set("SDL_VIDEO_FORCE_EGL", "1");
    hints.Set("SDL_OPENGL_ES_DRIVER", "1");
    hints.Set("SDL_EGL_LIBRARY", profile.EglLibraryPath.value_or(""));
    hints.Set("SDL_OPENGL_LIBRARY", profile.GlesLibraryPath.value_or(""));
}

GlContextRefusedException SdlGlDevice::WindowRefused(const GlContextProfile& profile,
                                                     const std::exception& error) {
    return GlContextRefusedException("SDL could not make a window for OpenGL ES " +
                                     std::to_string(profile.MajorVersion) + "." +
                                     std::to_string(profile.MinorVersion) + ": " + error.what());
}

void SdlGlDevice::CreateContext(XErrorTrap& trap) {
    SDL_GL_ResetAttributes();
    SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile_.MajorVersion);
    SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile_.MinorVersion);
    SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile_.ProfileMask);
    SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SetAttribute(SDL_GL_RED_SIZE, 8);
    SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    SDL_Window* window = nullptr;
    if (profile_.UsesAngle()) {
        try {
            window = CreateWindow(SDL_WINDOW_OPENGL);
        } catch (const tarvel2d::InvalidOperationException& error) {
            throw WindowRefused(profile_, error);
        }
    } else {
        window = CreateWindow(SDL_WINDOW_OPENGL);
    }
    trap.Watch(window);
    context_ = SDL_GL_CreateContext(window);
    if (context_ == nullptr) {
        throw GlContextRefusedException("SDL could not create a GL " + std::to_string(profile_.MajorVersion) +
                                        "." + std::to_string(profile_.MinorVersion) +
                                        " context: " + SDL_GetError());
    }
    SDL_GLContext context = context_;
    Lifetime().OwnRelease([this, context] {
        SDL_GL_DeleteContext(context);
        context_ = nullptr;
    });
    if (SDL_GL_MakeCurrent(window, context_) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    framebuffer_ = static_cast<unsigned>(GetInteger(GlDrawFramebufferBinding));
    SDL_GL_SetSwapInterval(1);

    try {
        gl_ = std::make_unique<canvas::GlFunctions>(
            canvas::GlFunctions::Load([](const char* name) { return SDL_GL_GetProcAddress(name); }));
    } catch (const tarvel2d::InvalidOperationException& error) {
        throw tarvel2d::InvalidOperationException(
            std::string("The canvas could not resolve the GL functions. ") + error.what());
    }
    // The canvas holds GL objects of this context: it goes before the context does.
    Lifetime().OwnRelease([this] {
        ClearSurface();
        gl_.reset();
    });

    const std::string renderer = GetString(GlRenderer);
    if (tarvel2d::Log::For("Lumbrix.Graphics").IsEnabled(tarvel2d::LogLevel::Information)) {
        GraphicsDeviceLog::Adapter(Kind(), renderer, GetString(GlVersion) + " (" + GetString(GlVendor) + ")");
    }
    if (!acceptsCpuDriver_ && IsCpuDriver(renderer)) {
        throw CpuDriverRefusedException("only a CPU OpenGL driver (" + renderer + ")");
    }
    Fault("after-device");
}

int SdlGlDevice::GetInteger(unsigned name) {
    auto getIntegerv =
        reinterpret_cast<void(APIENTRY*)(unsigned, int*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (getIntegerv == nullptr) {
        throw tarvel2d::InvalidOperationException("glGetIntegerv is unavailable.");
    }
    int value = 0;
    getIntegerv(name, &value);
    return value;
}

std::string SdlGlDevice::GetString(unsigned name) {
    auto getString =
        reinterpret_cast<const unsigned char*(APIENTRY*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return "unknown";
    }
    const unsigned char* text = getString(name);
    return text == nullptr ? "unknown" : std::string(reinterpret_cast<const char*>(text));
}

bool SdlGlDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    if (SDL_GL_MakeCurrent(Window(), context_) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    if (!HasSurface() || width != Width() || height != Height()) {
        Fault("before-surface");
        CreateSurface(width, height);
        Fault("after-surface");
    }
    return true;
}

void SdlGlDevice::CreateSurface(int width, int height) {
    Flush();
    int stencil = 0;
    int samples = 0;
    if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) {
        throw tarvel2d::InvalidOperationException(SDL_GetError());
    }
    // A new size keeps the canvas: its programs, uploaded images and glyphs stay valid on the
    // same context, and rebuilding them cost a frame several times the usual one.
    if (HasSurface()) {
        Canvas().Resize(width, height);
    } else {
        SetSurface(std::make_unique<canvas::GlCanvas>(*gl_, width, height, framebuffer_));
    }
    SetSize(width, height);
}

GraphicsDeviceLostException SdlGlDevice::SwapFailed(const std::string& errorText) {
    return GraphicsDeviceLostException("SDL could not swap the GL window: " + errorText);
}

bool SdlGlDevice::ContextLost() {
    // Only a robust context reports resets; elsewhere the status stays "no error".
    auto status = reinterpret_cast<GetGraphicsResetStatus>(SDL_GL_GetProcAddress("glGetGraphicsResetStatus"));
    return context_ != nullptr && status != nullptr && status() != 0;
}

void SdlGlDevice::Present() {
    CheckThread();
    // SDL2's swap reports nothing; a reset context is the only loss it can show.
    SDL_GL_SwapWindow(Window());
    if (ContextLost()) {
        throw SwapFailed("the GL context was reset");
    }
}

} // namespace lumbrix
