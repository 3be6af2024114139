// The suckers' sample level drawn by the program's shell: the auto spring sucker's bar under the
// bouncing hero, the drawn-in sucker with its reach circle.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

namespace lumbrix::test {
namespace {

TEST_F(LevelShotTest, TheSuckerLevelDrawsItsSuckers) {
    const std::vector<uint8_t> frame = Draw(1084, 120, "suckers.png");
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    // The suckers' purple bodies.
    EXPECT_GE(Count(frame, 0x9A, 0x6A, 0xB0, 40), 150u);
}

} // namespace
} // namespace lumbrix::test
