#pragma once

#include "backends/canvas/GlFunctions.h"

#include <cstdint>
#include <vector>

struct osmesa_context;

namespace lumbrix::canvas {

// The byte order of a 32-bit pixel in memory.
enum class PixelOrder {
    Rgba, // R, G, B, A
    Bgra, // B, G, R, A (also B, G, R, X)
    Argb, // A, R, G, B
};

// An offscreen OpenGL 3.2 core context that renders on the CPU into a bitmap: one of its own
// (the headless tests), or memory it is handed (a window surface, any mapped buffer), in the byte
// order of that memory so that nothing converts the frame afterwards. Rows run top first.
class OsMesaContext {
public:
    // A context with an 8-bit stencil and a bitmap of its own (RGBA), made current. Fails with an
    // invalid-operation error.
    OsMesaContext(int width, int height);
    // A context with an 8-bit stencil that draws in the given byte order into memory handed to Bind.
    explicit OsMesaContext(PixelOrder order);
    ~OsMesaContext();
    OsMesaContext(const OsMesaContext&) = delete;
    OsMesaContext& operator=(const OsMesaContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelOrder Order() const { return order_; }
    // Binds the context and its bitmap to the calling thread (when another context is current).
    void MakeCurrent();
    // A new bitmap size for a context with a bitmap of its own; the context is made current on it.
    void Resize(int width, int height);
    // Draws from now on into width × height pixels at pixels, rowBytes apart (a multiple of 4, at
    // least width · 4); the memory stays the caller's and must outlive the binding. Made current.
    void Bind(void* pixels, int width, int height, int rowBytes);
    // Lets go of the memory it draws into (no longer current on this thread); Bind or Resize again
    // before drawing.
    void Unbind();
    // The entry-point lookup of this kind of context.
    static void* Lookup(const char* name);
    // The bitmap of its own, RGBA 8888 premultiplied, top row first; complete after the GL work
    // is finished. Empty for a context bound to outside memory.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    void Attach();

    osmesa_context* context_ = nullptr;
    PixelOrder order_ = PixelOrder::Rgba;
    std::vector<uint8_t> pixels_;
    void* target_ = nullptr;
    int rowPixels_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace lumbrix::canvas
