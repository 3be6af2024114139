// The turned sampler's bodies (the plain loop and every vector loop this processor has) make the
// very same bytes: over runs inside the texture and past its edges, wrapping or clamped, in grey and
// tinted colours, each blend, odd lengths and steps up, down and still.
#include "backends/canvas/raster/TurnedSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace turned_sampler_test {

using lumbrix::canvas::TurnedSampler;
using Blend = TurnedSampler::Blend;
using Body = TurnedSampler::Body;

constexpr int TextureWidth = 40, TextureHeight = 24;

// Premultiplied RGBA texels: a clear block at the top left (a sprite's margin, where the loops skip
// whole steps), then opaque, clear and translucent ones at random.
std::vector<uint32_t> Texels() {
    std::mt19937 random(69);
    std::vector<uint32_t> texels(static_cast<size_t>(TextureWidth) * TextureHeight);
    for (int y = 0; y < TextureHeight; ++y) {
        for (int x = 0; x < TextureWidth; ++x) {
            uint32_t& t = texels[static_cast<size_t>(y) * TextureWidth + x];
            const uint32_t kind = random() % 4;
            if ((x < 12 && y < 8) || kind == 0) {
                t = 0;
                continue;
            }
            const uint32_t a = kind == 1 ? 255 : random() % 256;
            const auto channel = [&] { return a == 0 ? 0 : random() % (a + 1); };
            t = channel() | channel() << 8 | channel() << 16 | a << 24;
        }
    }
    return texels;
}

// What the target held: premultiplied, some of it clear, some opaque.
std::vector<uint32_t> Target(int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(count));
    for (uint32_t& p : pixels) {
        const uint32_t a = random() % 3 == 0 ? (random() % 2) * 255 : random() % 256;
        const auto channel = [&] { return random() % (a + 1); };
        p = channel() | channel() << 8 | channel() << 16 | a << 24;
    }
    return pixels;
}

int64_t Fixed(double texels) {
    return static_cast<int64_t>(std::llround(texels * 65536.0));
}

TEST(TurnedSampler, EveryBodyMakesTheSameBytes) {
    std::vector<Body> bodies;
    for (Body body : {Body::Sse2, Body::Avx2})
        if (TurnedSampler::Has(body))
            bodies.push_back(body);
    ASSERT_TRUE(TurnedSampler::Has(Body::Scalar));

    // Runs in texels: the first pixel's coordinates and the step to the next.
    struct Run {
        const char* Name;
        double U, V, DU, DV;
    };
    const Run runs[] = {
        {"inside, stepping right and down", 3.3, 9.7, 0.73, 0.41},
        {"inside, stepping left and up", 37.2, 21.9, -1.61, -0.37},
        {"inside, still", 20.5, 12.25, 0.0, 0.0},
        {"inside, down a column", 25.1, 1.3, 0.0, 1.07},
        {"inside, along a row backwards", 38.4, 15.6, -0.29, 0.0},
        {"in the clear block", 0.2, 0.5, 0.25, 0.1},
        {"out of the clear block into texels", 2.9, 3.2, 1.31, 0.97},
        {"leaving the clear block in a step", 8.0, 2.5, 1.5, 0.0},
        {"entering the clear block in a step", 13.9, 4.5, -1.5, 0.0},
        {"past the top left", -5.4, -3.2, 1.9, 1.3},
        {"past the right edge", 30.0, 20.0, 1.37, -0.9},
        {"far outside, below zero", -200.7, -150.3, -3.1, 2.2},
        {"far outside, beyond the size", 913.2, 407.9, 7.6, -5.3},
        {"shrinking many texels a pixel", 1.0, 22.5, 2.3, -1.2},
    };
    // Premultiplied ARGB: opaque and translucent greys, opaque and translucent tints.
    const uint32_t colours[] = {0xFFFFFFFFu, 0x80808080u, 0xFF40C020u, 0x9A104D9Au, 0x00000000u};
    const Blend modes[] = {Blend::Replace, Blend::Add, Blend::Over};
    const int counts[] = {1, 2, 3, 5, 17, 64};

    const std::vector<uint32_t> texels = Texels();
    int compared = 0;
    for (const Run& run : runs) {
        for (bool repeat : {false, true}) {
            for (uint32_t colour : colours) {
                for (Blend mode : modes) {
                    for (int count : counts) {
                        TurnedSampler sampler;
                        sampler.Texels = texels.data();
                        sampler.Width = TextureWidth;
                        sampler.Height = TextureHeight;
                        sampler.Repeat = repeat;
                        sampler.Colour = colour;
                        sampler.Mode = mode;
                        const std::vector<uint32_t> before = Target(count, static_cast<uint32_t>(compared));
                        std::vector<uint32_t> expected = before;
                        sampler.Run(Body::Scalar, Fixed(run.U), Fixed(run.V), Fixed(run.DU), Fixed(run.DV),
                                    expected.data(), count);
                        for (Body body : bodies) {
                            std::vector<uint32_t> made = before;
                            sampler.Run(body, Fixed(run.U), Fixed(run.V), Fixed(run.DU), Fixed(run.DV), made.data(),
                                        count);
                            ++compared;
                            for (int i = 0; i < count; ++i) {
                                if (made[static_cast<size_t>(i)] == expected[static_cast<size_t>(i)])
                                    continue;
                                std::ostringstream what;
                                what << std::hex << "body " << static_cast<int>(body) << ", " << run.Name
                                     << (repeat ? ", repeating" : ", clamped") << ", colour " << colour << ", mode "
                                     << static_cast<int>(mode) << std::dec << ", " << count << " pixels: pixel " << i
                                     << std::hex << " is " << made[static_cast<size_t>(i)] << ", the plain loop's "
                                     << expected[static_cast<size_t>(i)];
                                ADD_FAILURE() << what.str();
                                break;
                            }
                        }
                    }
                }
            }
        }
    }
}

// A texture of one colour samples as that colour at any fraction, in every body: the weights of a
// mix add up to the whole, and an opaque white colour leaves the texel as it is.
TEST(TurnedSampler, OneColourSamplesAsItself) {
    const uint32_t texel = 0xC0603010u; // RGBA in memory: R 0x10, G 0x30, B 0x60, A 0xC0
    const std::vector<uint32_t> texels(static_cast<size_t>(TextureWidth) * TextureHeight, texel);
    for (Body body : {Body::Scalar, Body::Sse2, Body::Avx2}) {
        if (!TurnedSampler::Has(body))
            continue;
        for (bool repeat : {false, true}) {
            TurnedSampler sampler;
            sampler.Texels = texels.data();
            sampler.Width = TextureWidth;
            sampler.Height = TextureHeight;
            sampler.Repeat = repeat;
            sampler.Mode = Blend::Replace;
            std::vector<uint32_t> made(23, 0);
            sampler.Run(body, Fixed(-3.7), Fixed(5.3), Fixed(1.93), Fixed(0.61), made.data(), 23);
            for (uint32_t p : made)
                EXPECT_EQ(p, texel) << "body " << static_cast<int>(body) << (repeat ? ", repeating" : ", clamped");
            // Source-over onto a clear target gives the same; half the colour gives half the texel.
            sampler.Mode = Blend::Over;
            sampler.Colour = 0x80808080u;
            std::fill(made.begin(), made.end(), 0u);
            sampler.Run(body, Fixed(2.2), Fixed(3.9), Fixed(0.77), Fixed(-0.12), made.data(), 23);
            for (uint32_t p : made)
                EXPECT_EQ(p, 0x60301808u) << "body " << static_cast<int>(body);
        }
    }
}

} // namespace turned_sampler_test
