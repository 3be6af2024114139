#pragma once

#include "platform/canvas/GlFunctions.h"

#include <cstdint>
#include <vector>

struct osmesa_context;

namespace lumbrix::canvas {

// An offscreen OpenGL 3.2 core context that renders on the CPU into a bitmap of its own: the
// target of the software device and of headless tests. Rows of Pixels() run top first.
class OsMesaContext {
public:
    // A context with an 8-bit stencil, made current. Fails with an invalid-operation error.
    OsMesaContext(int width, int height);
    ~OsMesaContext();
    OsMesaContext(const OsMesaContext&) = delete;
    OsMesaContext& operator=(const OsMesaContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Binds the context and its bitmap to the calling thread.
    void MakeCurrent();
    // A new bitmap size; the context is made current on it.
    void Resize(int width, int height);
    // The entry-point lookup of this kind of context.
    static void* Lookup(const char* name);
    // RGBA 8888 premultiplied, top row first; complete after the GL work is finished.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    osmesa_context* context_ = nullptr;
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace lumbrix::canvas
