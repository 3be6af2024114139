/*
 * Tests DrawCheck, which reads a premultiplied RGBA frame back into unpremultiplied ARGB pixels
 * and judges whether a pixel shows drawing. Drew treats zero alpha and opaque black as undrawn,
 * and Hex formats a pixel for messages.
 */
#include "backends/graphics/DrawCheck.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(DrawCheckTest, OnlyTransparentAndOpaqueBlackCountAsUndrawn) {
    struct Case {
        uint32_t argb;
        bool drew;
    };
    // 0x00FF00FF is undrawn because alpha 0 hides its colour, while 0x01000000, black at alpha 1,
    // counts as drawn.
    for (const Case& c : {Case{0x00000000u, false}, Case{0x00FF00FFu, false}, Case{0xFF000000u, false},
                          Case{0xFF800080u, true}, Case{0x01000000u, true}, Case{0xFF000001u, true}}) {
        EXPECT_EQ(DrawCheck::Drew(c.argb), c.drew) << DrawCheck::Hex(c.argb);
    }
    // Lower case, eight digits, alpha first.
    EXPECT_EQ(DrawCheck::Hex(0xFF7F0080u), "#ff7f0080");
    EXPECT_EQ(DrawCheck::Hex(0), "#00000000");
}

TEST(DrawCheckTest, PixelsReadBackUnpremultipliedFromTheTopRow) {
    // 3 x 2 RGBA premultiplied: row 0 then row 1.
    const std::vector<uint8_t> frame = {
        255, 0, 0,   255, 64,  0, 64,  128, 0,  0,  0,  0, //
        0,   0, 255, 255, 128, 0, 128, 255, 10, 20, 30, 0, //
    };
    EXPECT_EQ(DrawCheck::PixelAt(frame, 3, 0, 0), 0xFFFF0000u);
    // Pixel (1,0) stores 64,0,64 at alpha 128; unpremultiplying 64 against 128 gives 0x80, hence
    // 0x80800080.
    EXPECT_EQ(DrawCheck::PixelAt(frame, 3, 1, 0), 0x80800080u);
    EXPECT_EQ(DrawCheck::PixelAt(frame, 3, 2, 0), 0x00000000u);
    EXPECT_EQ(DrawCheck::PixelAt(frame, 3, 1, 1), 0xFF800080u);
    // Alpha 0 yields 0 whatever colour is stored, as the 10,20,30 pixel shows.
    EXPECT_EQ(DrawCheck::PixelAt(frame, 3, 2, 1), 0x00000000u);
    // x 3 and y 2 both fall outside the 3 x 2 frame.
    EXPECT_THROW(DrawCheck::PixelAt(frame, 3, 3, 0), tarvel2d::ArgumentException);
    EXPECT_THROW(DrawCheck::PixelAt(frame, 3, 0, 2), tarvel2d::ArgumentException);
    EXPECT_THROW(DrawCheck::Draw(nullptr, 10, 10), tarvel2d::ArgumentNullException);
}

} // namespace
