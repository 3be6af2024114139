// The devices' sample level drawn by the program's shell: the rail platform and the furry rotator.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

namespace lumbrix::test {
namespace {

TEST_F(LevelShotTest, TheDevicesLevelDrawsThePlatformAndTheFurryRotator) {
    const std::vector<uint8_t> frame = Draw(1083, 120, "devices.png");
    ASSERT_EQ(frame.size(), 800u * 600u * 4u);
    // The platform's red-brown and the rotator's green fur.
    EXPECT_GE(Count(frame, 0xCE, 0x6A, 0x58, 30), 300u);
    EXPECT_GE(Count(frame, 0x5D, 0xBB, 0x3A, 40), 300u);
}

} // namespace
} // namespace lumbrix::test
