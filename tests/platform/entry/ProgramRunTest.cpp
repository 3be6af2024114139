#include "tests/platform/entry/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using lumbrix::testing::TempFolder;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs a copy of the built program in its own folder, so its save folder is that folder's.
class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(LUMBRIX_BUILD_DIR) / "lumbrix", folder_.Path() / "lumbrix");
    }

    int Run(const std::string& environment, const std::string& arguments) {
        std::string command = "cd '" + folder_.Path().string() + "' && env " + environment +
                              " SDL_AUDIODRIVER=dummy ./lumbrix " + arguments + " > out.txt 2> err.txt";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path Saves() const { return folder_.Path() / "Lumbrix_SaveData"; }
    std::string Err() const { return ReadAll(folder_.Path() / "err.txt"); }

    TempFolder folder_;
};

TEST_F(ProgramRunTest, UnknownRendererPrintsItsMessageAndOpensNothing) {
    EXPECT_EQ(Run("", "--renderer nosuch"), 2);
    EXPECT_EQ(Err(),
              "Unknown --renderer 'nosuch'. Expected auto, metal, vulkan, angle, gl, opengl or software.\n");
    EXPECT_FALSE(fs::exists(Saves()));
}

TEST_F(ProgramRunTest, SdlThatCannotStartEndsWithOneAndACriticalLine) {
    EXPECT_EQ(Run("SDL_VIDEODRIVER=nosuchdriver", "--quit-after-frames 1"), 1);
    ASSERT_TRUE(fs::exists(Saves() / "logs"));
    std::string log;
    for (const auto& entry : fs::directory_iterator(Saves() / "logs")) {
        log += ReadAll(entry.path());
    }
    EXPECT_EQ(log.rfind("Lumbrix\n", 0), 0u) << log;
    EXPECT_NE(log.find("[Critical] Lumbrix.Host Unhandled exception, terminating=True\n"
                       "tarvel2d::InvalidOperationException: SDL could not start: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("nosuchdriver"), std::string::npos) << log;
}

} // namespace
