/*
 * Drives OSMesa, loaded at run time through dlopen, to give an offscreen OpenGL 3.2 core context
 * with an 8-bit stencil. The context draws into either its own zeroed RGBA vector (Resize) or
 * caller memory (Bind). Both paths record a target, size and row length, then call Attach, which
 * makes the context current on them. MakeCurrent and Attach reuse that record, so Bind or Resize
 * must come before drawing. Unbind clears the target until one of them is called again.
 */
#include "backends/canvas/OsMesaContext.h"

#include "engine/util/Exceptions.h"

#include <GL/osmesa.h>

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace lumbrix::canvas {

namespace {

// The library is opened on first use, so the program itself links no OpenGL emulation: only the
// tests and probes that draw offscreen load it (and, with it, its shader compiler).
struct OsMesa {
    decltype(&OSMesaCreateContextAttribs) CreateContextAttribs = nullptr;
    decltype(&OSMesaDestroyContext) DestroyContext = nullptr;
    decltype(&OSMesaMakeCurrent) MakeCurrent = nullptr;
    decltype(&OSMesaGetCurrentContext) GetCurrentContext = nullptr;
    decltype(&OSMesaPixelStore) PixelStore = nullptr;
    decltype(&OSMesaGetProcAddress) GetProcAddress = nullptr;

    // The library loads on first use. If Load throws, the language retries the initialisation on
    // the next call.
    static const OsMesa& Get() {
        static const OsMesa loaded = Load();
        return loaded;
    }

private:
    static OsMesa Load() {
        constexpr const char* library = "libOSMesa.so.8";
        void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            throw tarvel2d::InvalidOperationException(std::string("OSMesa could not be loaded (") +
                                                      (error != nullptr ? error : library) + ").");
        }
        OsMesa functions;
        auto find = [handle](auto& function, const char* name) {
            // Each function-pointer member takes its own type, so one lambda serves all six
            // lookups.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (function == nullptr) {
                throw tarvel2d::InvalidOperationException(std::string("OSMesa lacks ") + name + ".");
            }
        };
        find(functions.CreateContextAttribs, "OSMesaCreateContextAttribs");
        find(functions.DestroyContext, "OSMesaDestroyContext");
        find(functions.MakeCurrent, "OSMesaMakeCurrent");
        find(functions.GetCurrentContext, "OSMesaGetCurrentContext");
        find(functions.PixelStore, "OSMesaPixelStore");
        find(functions.GetProcAddress, "OSMesaGetProcAddress");
        // Kept open for the life of the process, like a linked library.
        return functions;
    }
};

osmesa_context* CreateContext(PixelOrder order, int depthBits) {
    // Any order other than Bgra or Argb uses OSMesa's RGBA format.
    const int format = order == PixelOrder::Bgra   ? OSMESA_BGRA
                       : order == PixelOrder::Argb ? OSMESA_ARGB
                                                   : OSMESA_RGBA;
    // Pairs of attribute and value, ended by the 0.
    const int attributes[] = {OSMESA_FORMAT,
                              format,
                              OSMESA_DEPTH_BITS,
                              depthBits,
                              OSMESA_STENCIL_BITS,
                              8,
                              OSMESA_PROFILE,
                              OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION,
                              3,
                              OSMESA_CONTEXT_MINOR_VERSION,
                              2,
                              0};
    osmesa_context* context = OsMesa::Get().CreateContextAttribs(attributes, nullptr);
    if (context == nullptr) {
        throw tarvel2d::InvalidOperationException("OSMesa could not create an OpenGL 3.2 core context.");
    }
    return context;
}

} // namespace

OsMesaContext::OsMesaContext(int width, int height) : context_(CreateContext(PixelOrder::Rgba, 24)) {
    // A constructor that throws runs no destructor, so the context made above is destroyed here
    // before the error is rethrown.
    try {
        Resize(width, height);
    } catch (...) {
        OsMesa::Get().DestroyContext(context_);
        throw;
    }
}

// The canvas needs only the stencil; a depth buffer would be memory the frame never touches.
OsMesaContext::OsMesaContext(PixelOrder order) : context_(CreateContext(order, 0)), order_(order) {}

OsMesaContext::~OsMesaContext() {
    // Releasing it first keeps the thread from being left with a destroyed context current.
    if (OsMesa::Get().GetCurrentContext() == context_) {
        OsMesa::Get().MakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }
    OsMesa::Get().DestroyContext(context_);
}

void OsMesaContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The bitmap needs a positive size.");
    }
    // Computed in size_t and zero-filled: 1920 × 1080 gives 8,294,400 bytes. target_ is taken
    // after the assign, since the assign may move the vector's storage.
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    target_ = pixels_.data();
    rowPixels_ = width;
    width_ = width;
    height_ = height;
    Attach();
}

void OsMesaContext::Bind(void* pixels, int width, int height, int rowBytes) {
    if (pixels == nullptr) {
        throw tarvel2d::ArgumentNullException("pixels");
    }
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The bitmap needs a positive size.");
    }
    // rowBytes of 5120 with a width of 1270 gives 1280 pixels per row, with padding at each row's
    // end.
    if (rowBytes % 4 != 0 || rowBytes / 4 < width) {
        throw tarvel2d::ArgumentOutOfRangeException("rowBytes", "A row must hold whole pixels of the width.");
    }
    // The context's own bitmap is freed, so Pixels() is empty from here on.
    pixels_.clear();
    pixels_.shrink_to_fit();
    target_ = pixels;
    rowPixels_ = rowBytes / 4;
    width_ = width;
    height_ = height;
    Attach();
}

void OsMesaContext::MakeCurrent() {
    // Attach is skipped when this context is already current.
    if (OsMesa::Get().GetCurrentContext() != context_) {
        Attach();
    }
}

void OsMesaContext::Unbind() {
    if (OsMesa::Get().GetCurrentContext() == context_) {
        OsMesa::Get().MakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }
    // A null target makes Attach, and so MakeCurrent, throw until Bind or Resize gives a new one.
    target_ = nullptr;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void OsMesaContext::Attach() {
    if (target_ == nullptr) {
        throw tarvel2d::InvalidOperationException("The context has no bitmap to draw into.");
    }
    if (!OsMesa::Get().MakeCurrent(context_, target_, GL_UNSIGNED_BYTE, width_, height_)) {
        throw tarvel2d::InvalidOperationException("OSMesa could not make its context current.");
    }
    // With Y_UP off, row 0 is the top row of the memory, matching the top-first rows of the
    // bitmap.
    OsMesa::Get().PixelStore(OSMESA_Y_UP, 0);
    // Set after binding: OSMesa takes the row length of the bound buffer.
    OsMesa::Get().PixelStore(OSMESA_ROW_LENGTH, rowPixels_);
}

void* OsMesaContext::Lookup(const char* name) {
    // Static, but it still loads the library on its first call.
    return reinterpret_cast<void*>(OsMesa::Get().GetProcAddress(name));
}

} // namespace lumbrix::canvas
