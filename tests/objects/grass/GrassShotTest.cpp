// Grass on the software device: the scenery sample's slope drawn by the program's shell, the
// picture written beside the build for people to look at.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

namespace lumbrix::test {
namespace {

class GrassShotTest : public LevelShotTest {};

// Green pixels in the rectangle (picture coordinates from the top left).
int GrassGreen(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4;
            const int r = frame[i], g = frame[i + 1], b = frame[i + 2];
            count += g > r + 30 && g > b + 30 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(GrassShotTest, TuftsStandUpFromTheSlopeAboveTheDarkSky) {
    const auto frame = Draw(1086, 60, "grass-1086.png");
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    // The slope's upper end runs from (60, 195) down to (260, 250) over the black sky left of the
    // backgrounds: blades rise above its edge, and nothing green floats well above it.
    EXPECT_GT(GrassGreen(frame, 55, 170, 255, 245), 40);
    EXPECT_EQ(GrassGreen(frame, 55, 60, 255, 150), 0);
}

} // namespace
} // namespace lumbrix::test
