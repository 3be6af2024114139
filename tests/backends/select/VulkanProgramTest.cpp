// The program on the Vulkan device as a player would run it with the validation layer named to the
// loader: it draws a level as the Software device does, the layer stays quiet, and neither device maps
// the offscreen GL library; the Software device maps no shader compiler at all.
#include "backends/canvas/Image.h"
#include "tests/backends/render/PictureDifference.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/VulkanSupport.h"
#include "tests/support/XvfbDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using lumbrix::test::ProgramCopy;
using lumbrix::test::ReadAll;

class VulkanProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override { LUMBRIX_NEEDS(display_->Running(), "an X server: " << display_->Problem()); }

    // The variables every run here gets, then the case's own.
    std::vector<std::string> Environment(const std::vector<std::string>& own) const {
        std::vector<std::string> all = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                        "DISPLAY=" + display_->Display()};
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
    static std::string Joined(const std::vector<std::string>& words) {
        std::string text;
        for (const std::string& word : words) {
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }

    // The copy's program started and left running: its process.
    static pid_t Start(const ProgramCopy& program, const std::vector<std::string>& environment,
                       const std::vector<std::string>& arguments) {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            variables.emplace_back(*variable);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<std::string> words = {"./lumbrix"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        const std::string folder = program.Folder().string();
        const std::string out = (program.Folder() / "out.txt").string();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) == 0 && freopen(out.c_str(), "w", stdout) != nullptr) {
                execve("./lumbrix", argv.data(), envp.data());
            }
            _exit(127);
        }
        return pid;
    }

    // Waits until the run has logged the line; false when it ended first.
    static bool AwaitLogged(const ProgramCopy& program, pid_t pid, const std::string& line) {
        for (;;) {
            if (program.Log().find(line) != std::string::npos) {
                return true;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                return program.Log().find(line) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The shared libraries a running program has mapped, each path once.
    static std::string MappedLibraries(pid_t pid) {
        return ReadAll("/proc/" + std::to_string(pid) + "/maps");
    }

    static void Stop(pid_t pid) {
        // SDL turns the signal into a quit event: the program ends as when its window closes.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    static std::vector<uint8_t> Shot(const fs::path& path, int& width, int& height) {
        const std::string bytes = ReadAll(path);
        const auto image = lumbrix::canvas::Image::Decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!image) {
            ADD_FAILURE() << "no picture at " << path;
            return {};
        }
        width = image->Width();
        height = image->Height();
        return {image->Pixels().begin(), image->Pixels().end()};
    }

    static inline XvfbDisplay* display_ = nullptr;
};

// What a player runs to check the Vulkan device: the layer named to the loader alone, not through the
// program's own variable.
TEST_F(VulkanProgramTest, LevelEightyFiveOnVulkanMatchesTheSoftwareDeviceWithTheLayerQuiet) {
    const std::optional<std::string> refusal = lumbrix::test::VulkanRefusal();
    LUMBRIX_NEEDS(!refusal, "a Vulkan driver: " << *refusal);
    ProgramCopy program(true);
    program.Script("40:shot:level85.png\n");
    const std::string shot = "--level 85 --quit-after-frames 42 --input-script script.txt";
    const int vulkan = program.Run(Joined(Environment({"LUMBRIX_VULKAN_VALIDATION=0",
                                                       "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation"})),
                                   "--renderer vulkan " + shot);
    const std::string vulkanLog = program.Log();
    EXPECT_EQ(vulkan, 0) << vulkanLog << program.Err();
    EXPECT_THAT(vulkanLog, testing::HasSubstr("Renderer Vulkan, audio"));
    EXPECT_THAT(vulkanLog, testing::Not(testing::HasSubstr("Vulkan validation")));
    fs::rename(program.Folder() / "level85.png", program.Folder() / "vulkan.png");

    fs::remove_all(program.Saves() / "logs");
    EXPECT_EQ(program.Run(Joined(Environment({})), "--renderer software " + shot), 0) << program.Log();
    int width = 0, height = 0, softwareWidth = 0, softwareHeight = 0;
    const std::vector<uint8_t> gpu = Shot(program.Folder() / "vulkan.png", width, height);
    const std::vector<uint8_t> cpu = Shot(program.Folder() / "level85.png", softwareWidth, softwareHeight);
    ASSERT_EQ(width, softwareWidth);
    ASSERT_EQ(height, softwareHeight);
    ASSERT_FALSE(gpu.empty());
    const auto difference = render_test::PictureDifference::Of(gpu, cpu, width, height);
    EXPECT_LE(difference.Mean, 2.0);
    EXPECT_LE(difference.WorstBlock, 16.0);
}

// The offscreen GL library (and with it the shader compiler it links) is only for tests and probes. A
// plain start that passes Vulkan and OpenGL over for their CPU drivers (lavapipe, llvmpipe: Xvfb's GL
// is always Mesa's) maps no more than the Software device asked for by name: the drivers' compiler,
// once loaded, can never be unloaded.
TEST_F(VulkanProgramTest, NoDeviceMapsTheOffscreenGlLibraryAndTheSoftwareDeviceNoCompiler) {
    struct Case {
        std::string renderer;
        std::vector<std::string> absent;
    };
    std::vector<Case> cases = {{"software", {"libOSMesa", "libLLVM"}}};
    if (!lumbrix::test::VulkanRefusal()) {
        cases.push_back({"vulkan", {"libOSMesa"}});
    }
    if (lumbrix::test::VulkanRefusal() || lumbrix::test::VulkanCpuRefusal()) {
        cases.push_back({"", {"libOSMesa", "libLLVM", "swrast_dri", "libvulkan_lvp", "libGLX_mesa"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer.empty() ? "plain start" : c.renderer);
        ProgramCopy program(true);
        std::vector<std::string> arguments = {"--level", "85", "--quit-after-frames", "100000"};
        if (!c.renderer.empty())
            arguments.insert(arguments.begin(), {"--renderer", c.renderer});
        const pid_t pid = Start(program, Environment({}), arguments);
        // Mapped at the level's first frame drawn, its images in.
        ASSERT_TRUE(AwaitLogged(program, pid, "Screen: level 85")) << program.Log() << program.Out();
        const std::string maps = MappedLibraries(pid);
        Stop(pid);
        EXPECT_THAT(program.Log(),
                    testing::HasSubstr(c.renderer == "vulkan" ? "Renderer Vulkan" : "Renderer Software"));
        for (const std::string& library : c.absent) {
            EXPECT_THAT(maps, testing::Not(testing::HasSubstr(library)));
        }
        EXPECT_THAT(maps, testing::HasSubstr("libSDL2"));
    }
}

} // namespace
