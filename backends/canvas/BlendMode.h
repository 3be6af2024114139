#pragma once

namespace lumbrix::canvas {

// How a source colour meets what is already there; all colours are premultiplied.
enum class BlendMode {
    Src,      // replace
    SrcOver,  // s + d·(1 − sa)
    Plus,     // s + d
    DstIn,    // d·sa
    Modulate, // s·d
};

// How an image shader samples outside 0..1.
enum class TileMode {
    Clamp,
    Repeat,
};

// How an image shader picks texels: bilinear, or the nearest one (point sampling).
enum class FilterMode {
    Linear,
    Nearest,
};

} // namespace lumbrix::canvas
