#include "tests/support/ProgramCopy.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Runs a copy of the built program with its content and the video driver that needs no display.
// The GL libraries keep a few allocations to the end of the process, so leak checks are off.
class ProgramAudioTest : public ::testing::Test {
protected:
    int Run(const std::string& audioDriver) {
        return program_.Run("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=" +
                                audioDriver,
                            "--quit-after-frames 1");
    }
    std::string Log() const { return program_.Log(); }

    lumbrix::test::ProgramCopy program_{true};
};

TEST_F(ProgramAudioTest, WithoutASoundDeviceTheProgramRunsSilentlyAndSaysWhy) {
    EXPECT_EQ(Run("no-such-driver"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("[Warning] Lumbrix.Audio Audio unavailable: could not start SDL audio: "),
              std::string::npos)
        << log;
    EXPECT_TRUE(
        std::regex_search(log, std::regex(R"(\[Information\] Lumbrix\.Host Renderer \w+, audio off)")))
        << log;
}

TEST_F(ProgramAudioTest, WithADeviceTheProgramRunsWithSound) {
    EXPECT_EQ(Run("dummy"), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("Audio unavailable"), std::string::npos) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\[Information\] Lumbrix\.Host Renderer \w+, audio on)")))
        << log;
}

} // namespace
