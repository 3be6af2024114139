#include "platform/canvas/OsMesaContext.h"

#include "engine/util/Exceptions.h"

#include <GL/osmesa.h>

namespace lumbrix::canvas {

OsMesaContext::OsMesaContext(int width, int height) {
    const int attributes[] = {OSMESA_FORMAT,
                              OSMESA_RGBA,
                              OSMESA_DEPTH_BITS,
                              24,
                              OSMESA_STENCIL_BITS,
                              8,
                              OSMESA_PROFILE,
                              OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION,
                              3,
                              OSMESA_CONTEXT_MINOR_VERSION,
                              2,
                              0};
    context_ = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context_ == nullptr) {
        throw tarvel2d::InvalidOperationException("OSMesa could not create an OpenGL 3.2 core context.");
    }
    try {
        Resize(width, height);
    } catch (...) {
        OSMesaDestroyContext(context_);
        throw;
    }
}

OsMesaContext::~OsMesaContext() {
    OSMesaDestroyContext(context_);
}

void OsMesaContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The bitmap needs a positive size.");
    }
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    width_ = width;
    height_ = height;
    MakeCurrent();
}

void OsMesaContext::MakeCurrent() {
    if (!OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width_, height_)) {
        throw tarvel2d::InvalidOperationException("OSMesa could not make its context current.");
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);
}

void* OsMesaContext::Lookup(const char* name) {
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

} // namespace lumbrix::canvas
