// Text contrast: the ratio of two colours and the nearest readable colour to a wanted one.

#include "widgets/text/TextContrast.h"

#include <gtest/gtest.h>

namespace lumbrix::test::texts {
namespace {

using tarvel2d::Color;

TEST(TextContrastTest, RatioRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
    EXPECT_NEAR(TextContrast::Ratio(Color(0, 0, 0), Color(255, 255, 255)), 21.0f, 0.01f);
    EXPECT_NEAR(TextContrast::Ratio(Color(255, 255, 255), Color(0, 0, 0)), 21.0f, 0.01f);
    EXPECT_NEAR(TextContrast::Ratio(Color(150, 150, 150), Color(150, 150, 150)), 1.0f, 1e-4f);
    // Grey text on the darker grey of a panel: the pair that could not be read.
    EXPECT_LT(TextContrast::Ratio(Color(150, 150, 150), Color(105, 105, 105)), 2.0f);
}

TEST(TextContrastTest, ReadableKeepsAColourThatReadsAndChangesOneThatDoesNotAsLittleAsItMust) {
    const struct {
        Color Wanted;
        Color Background;
    } cases[] = {
        {Color(150, 150, 150), Color(105, 105, 105)}, // grey on dark grey
        {Color(75, 75, 75, 127), Color(150, 150, 150)}, // dark grey on grey
        {Color(186, 251, 23), Color(93, 125, 11)},     // lime on dark lime
        {Color(26, 70, 99), Color(26, 70, 99)},        // blue on the same blue
        {Color(150, 150, 150), Color(150, 150, 150)},  // grey on grey
        {Color(128, 108, 141), Color(64, 54, 70)},     // violet on dark violet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Wanted.R()) << "," << int(c.Background.R()));
        const Color made = TextContrast::Readable(c.Wanted, c.Background);
        EXPECT_GE(TextContrast::Ratio(made, c.Background), TextContrast::Minimum);
        EXPECT_EQ(made.A(), c.Wanted.A());
    }
    // Already readable: unchanged.
    EXPECT_EQ(TextContrast::Readable(Color(255, 255, 255), Color(40, 40, 40)), Color(255, 255, 255));
    EXPECT_EQ(TextContrast::Readable(Color(30, 30, 30), Color(230, 230, 230)), Color(30, 30, 30));
    // On a light ground the text goes darker, on a dark one lighter.
    EXPECT_LT(TextContrast::Luminance(TextContrast::Readable(Color(150, 150, 150), Color(200, 200, 200))),
              TextContrast::Luminance(Color(150, 150, 150)));
    EXPECT_GT(TextContrast::Luminance(TextContrast::Readable(Color(150, 150, 150), Color(90, 90, 90))),
              TextContrast::Luminance(Color(150, 150, 150)));
}

} // namespace
} // namespace lumbrix::test::texts
