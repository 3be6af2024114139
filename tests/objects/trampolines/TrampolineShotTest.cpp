// The trampoline's sample level drawn by the program's shell: the band between its two ends.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

namespace lumbrix::test {
namespace {

TEST_F(LevelShotTest, TheTrampolineLevelDrawsItsBand) {
    const std::vector<uint8_t> frame = Draw(1082, 240, "trampolines.png");
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    // The ends' red knobs.
    EXPECT_GE(Count(frame, 0xE0, 0x5A, 0x4A, 40), 100u);
}

} // namespace
} // namespace lumbrix::test
