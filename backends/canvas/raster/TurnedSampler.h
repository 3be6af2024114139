#pragma once

#include <cstdint>

namespace lumbrix::canvas {

// A row of an image drawn turned (an affine map with skew), sampled bilinearly and blended into the
// target: pixman samples such an image a texel at a time through its general path, four times slower.
// Coordinates are 16.16 fixed point stepped along the row; a pixel's weights are bits 9 to 15 of its
// coordinates (1/128 of a texel), as pixman's.
//
// It has a plain loop and, on x86, loops two pixels a step (SSE2) and four (AVX2), which make the
// very same bytes; the fastest the processor has is chosen once.
struct TurnedSampler {
    enum class Blend : uint8_t {
        Replace, // the target takes the sample
        Add,     // channel by channel, saturated
        Over,    // premultiplied source-over
    };
    enum class Body : uint8_t { Scalar, Sse2, Avx2 };

    const uint32_t* Texels = nullptr; // RGBA in memory, premultiplied, Width to a row
    int Width = 0;
    int Height = 0;
    bool Repeat = false;           // texels past an edge wrap round; otherwise the edge's are taken
    uint32_t Colour = 0xFFFFFFFFu; // ARGB, premultiplied: times every sample
    Blend Mode = Blend::Over;

    // count pixels from out on (RGBA in memory, premultiplied), the first sampled at (u, v) texels,
    // each next one (du, dv) on; through the fastest body.
    void Run(int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int count) const;
    // The same through the body given, which the processor must have.
    void Run(Body body, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out, int count) const;

    static bool Has(Body body);
    static Body Fastest();
};

} // namespace lumbrix::canvas
