/*
 * Wraps an OSMesa context that renders a GL 3.2 core profile on the CPU into a caller-visible
 * bitmap. The bitmap is either one the object owns (Resize) or one supplied by the caller (Bind).
 * Both paths record the target, row length and size, then Attach makes the context current on that
 * memory. MakeCurrent reattaches only when another context is current. Unbind detaches and drops
 * the target, so later attaches fail until a new bitmap is set.
 */
#include "platform/canvas/OsMesaContext.h"

#include "engine/util/Exceptions.h"

#include <GL/osmesa.h>

namespace lumbrix::canvas {

namespace {

osmesa_context* CreateContext(PixelOrder order, int depthBits) {
    // Maps the pixel order onto OSMesa's format constant. Any order other than Bgra or Argb gets
    // RGBA.
    const int format = order == PixelOrder::Bgra   ? OSMESA_BGRA
                       : order == PixelOrder::Argb ? OSMESA_ARGB
                                                   : OSMESA_RGBA;
    // Attribute pairs ending in a zero terminator. They request the chosen format, the given depth
    // bits, an 8-bit stencil and a 3.2 core profile.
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
    osmesa_context* context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr) {
        throw tarvel2d::InvalidOperationException("OSMesa could not create an OpenGL 3.2 core context.");
    }
    return context;
}

} // namespace

OsMesaContext::OsMesaContext(int width, int height) : context_(CreateContext(PixelOrder::Rgba, 24)) {
    // The destructor does not run when a constructor throws, so the context created above must be
    // destroyed here before rethrowing.
    try {
        Resize(width, height);
    } catch (...) {
        OSMesaDestroyContext(context_);
        throw;
    }
}

// The canvas needs only the stencil; a depth buffer would be memory the frame never touches.
OsMesaContext::OsMesaContext(PixelOrder order) : context_(CreateContext(order, 0)), order_(order) {}

OsMesaContext::~OsMesaContext() {
    // The context is released from the thread first when it is current, so it is not destroyed
    // while still bound.
    if (OSMesaGetCurrentContext() == context_) {
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }
    OSMesaDestroyContext(context_);
}

void OsMesaContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw tarvel2d::ArgumentOutOfRangeException("width", "The bitmap needs a positive size.");
    }
    // The owned bitmap is reallocated zeroed at 4 bytes per pixel. For example, 640×480 gives
    // 1,228,800 bytes. Any earlier contents are lost.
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
    // A stride must be whole pixels and cover the width. With width 100, strides of 400 or 512
    // pass, giving 100 or 128 pixels per row, while 402 and 396 fail.
    if (rowBytes % 4 != 0 || rowBytes / 4 < width) {
        throw tarvel2d::ArgumentOutOfRangeException("rowBytes", "A row must hold whole pixels of the width.");
    }
    // A bound caller bitmap replaces the owned one, whose memory is released here.
    pixels_.clear();
    pixels_.shrink_to_fit();
    target_ = pixels;
    rowPixels_ = rowBytes / 4;
    width_ = width;
    height_ = height;
    Attach();
}

void OsMesaContext::MakeCurrent() {
    // OSMesaMakeCurrent is skipped when this context is already current, since rebinding is not
    // free.
    if (OSMesaGetCurrentContext() != context_) {
        Attach();
    }
}

void OsMesaContext::Unbind() {
    if (OSMesaGetCurrentContext() == context_) {
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }
    // Clearing the target makes any later Attach throw until Resize or Bind supplies memory again.
    target_ = nullptr;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void OsMesaContext::Attach() {
    if (target_ == nullptr) {
        throw tarvel2d::InvalidOperationException("The context has no bitmap to draw into.");
    }
    if (!OSMesaMakeCurrent(context_, target_, GL_UNSIGNED_BYTE, width_, height_)) {
        throw tarvel2d::InvalidOperationException("OSMesa could not make its context current.");
    }
    // With y-up off, row 0 of the bitmap is the top row, which matches the canvas's y-down pixels.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    // Set after binding: OSMesa takes the row length of the bound buffer.
    OSMesaPixelStore(OSMESA_ROW_LENGTH, rowPixels_);
}

void* OsMesaContext::Lookup(const char* name) {
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

} // namespace lumbrix::canvas
