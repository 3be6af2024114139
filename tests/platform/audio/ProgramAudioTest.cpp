#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a copy of the built program in a folder of its own (its save folder lands there), with the
// video driver that needs no display, and reads back its log files. The GL libraries keep a few
// allocations to the end of the process, so leak checks are off for these runs.
class ProgramAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("lumbrix-program-audio-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(LUMBRIX_BUILD_DIR) / "lumbrix", folder_ / "lumbrix");
        fs::create_directory_symlink(fs::path(LUMBRIX_BUILD_DIR) / "Assets", folder_ / "Assets");
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    int Run(const std::string& audioDriver) {
        const std::string command =
            "cd '" + folder_.string() +
            "' && env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=" + audioDriver +
            " ./lumbrix --quit-after-frames 1 > out.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Log() const {
        std::string text;
        const fs::path logs = folder_ / "Lumbrix_SaveData" / "logs";
        if (fs::exists(logs)) {
            for (const auto& entry : fs::directory_iterator(logs)) {
                std::ifstream file(entry.path(), std::ios::binary);
                text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
        }
        return text;
    }

    fs::path folder_;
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
