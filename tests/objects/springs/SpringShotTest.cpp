// The springs' sample level drawn by the program's shell: the loaded spring, its shadow and smoke.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

namespace lumbrix::test {
namespace {

TEST_F(LevelShotTest, TheSpringLevelDrawsItsSprings) {
    const std::vector<uint8_t> frame = Draw(1081, 240, "springs.png");
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    // The springs' red lips.
    EXPECT_GE(Count(frame, 0xF4, 0x54, 0x4D, 40), 150u);
}

} // namespace
} // namespace lumbrix::test
