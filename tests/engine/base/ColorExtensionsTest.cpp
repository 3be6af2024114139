/*
 * Tests ColorExtensions: parsing hex colour text into Color, building colours from packed
 * integers, changing alpha, and channel arithmetic through the signed ColorDiff. Parsed text is
 * ARGB: with eight digits the first pair is alpha, and six digits give full alpha.
 */
#include "engine/util/ColorExtensions.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

using namespace tarvel2d;
using namespace tarvel2d::ColorExtensions;

TEST(ColorExtensions, ParsesHexColours) {
    struct Case {
        const char* text;
        Color expected;
    };
    // "#11223344" shows the order: alpha 0x11 first, then red 0x22, green 0x33 and blue 0x44.
    const Case cases[] = {
        {"#FF0000", Color(255, 0, 0, 255)},   {"80FF0000", Color(255, 0, 0, 128)},
        {"#00ff7f", Color(0, 255, 127, 255)}, {"#11223344", Color(0x22, 0x33, 0x44, 0x11)},
        {"000000", Color(0, 0, 0, 255)},      {"00000000", Color(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToColor(c.text), c.expected) << c.text;
}

TEST(ColorExtensions, RejectsBadHexColours) {
    for (const char* text : {"#FFF", "#FFFFF", "#FFFFFFF", "1"}) {
        try {
            ToColor(text);
            ADD_FAILURE() << text;
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), "Invald hex representation of an ARGB or RGB color value.") << text;
        }
    }
    // Not hexadecimal: fails on the number before the length is looked at.
    for (const char* text : {"#GG0000", "#GGG", "", "#", "0xFF0000"})
        EXPECT_THROW(ToColor(text), FormatException) << text;
    // Nine digits no longer fit in 32 bits, so parsing fails with an overflow before the length is
    // checked.
    EXPECT_THROW(ToColor("#1FFFFFFFF"), OverflowException);
}

TEST(ColorExtensions, PackedValuesAndAlpha) {
    EXPECT_EQ(ToRGBColor(0x102030u), Color(0x10, 0x20, 0x30, 255));
    // ToRGBColor ignores the top byte and always gives alpha 255.
    EXPECT_EQ(ToRGBColor(0xFF102030u), Color(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(ToARGBColor(0x7F102030u), Color(0x10, 0x20, 0x30, 0x7F));

    struct Case {
        float alpha;
        int expected;
    };
    // The new alpha is the factor times 255, truncated and kept in one byte. 0.5 gives 127.5, so
    // 127; 1.2 gives 306, so 50; -0.5 gives -127.5, then -127, so 129. The old alpha 200 plays no
    // part.
    const Case cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.2f, 50}, {-0.5f, 129}};
    for (const auto& c : cases) {
        Color changed = ChangeAlpha(Color(1, 2, 3, 200), c.alpha);
        EXPECT_EQ(changed.A(), c.expected) << c.alpha;
        EXPECT_EQ(changed, Color(1, 2, 3, c.expected));
    }
}

TEST(ColorExtensions, Arithmetic) {
    // Sub gives signed per-channel differences, so 10 - 30 is -20.
    ColorDiff d = Sub(Color(10, 200, 0, 255), Color(30, 100, 0, 0));
    EXPECT_EQ(d, (ColorDiff{-20, 100, 0, 255}));
    // Products truncate toward zero: 255 × 0.5 = 127.5 gives 127, and -3 × 0.5 = -1.5 gives -1.
    EXPECT_EQ(d * 0.5f, (ColorDiff{-10, 50, 0, 127}));
    EXPECT_EQ((ColorDiff{-3, 3, 0, 0}) * 0.5f, (ColorDiff{-1, 1, 0, 0}));

    // Add clamps each channel to 0–255: 250 + 20 gives 255, and 10 - 20 gives 0.
    EXPECT_EQ(Add(Color(250, 10, 0, 255), ColorDiff{20, -20, 5, 0}), Color(255, 0, 5, 255));
    // Mult scales channel by channel as a × b / 255, truncated. 128 × 128 / 255 ≈ 64.25 gives 64,
    // and 10 × 100 / 255 ≈ 3.9 gives 3.
    EXPECT_EQ(Mult(Color(255, 128, 10, 255), Color(255, 128, 100, 0)), Color(255, 64, 3, 0));
}
