#include "backends/graphics/GraphicsProbe.h"

#include "backends/canvas/vulkan/VulkanValidation.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/GlContextProfile.h"
#include "backends/graphics/GraphicsBackendNames.h"
#include "backends/graphics/SdlCompat.h"
#include "backends/graphics/SdlGlDevice.h"
#include "backends/graphics/VulkanDevice.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumbrix {

namespace {

std::string& ProgramPath() {
    static std::string path;
    return path;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

} // namespace

void GraphicsProbe::SetProgram(const std::string& path) {
    ProgramPath() = path;
}

const std::string& GraphicsProbe::Program() {
    return ProgramPath();
}

int GraphicsProbe::Answer(const std::vector<std::string>& names) {
    // Only what the drivers are: the asking run checks its own device with the layer when asked.
    unsetenv(canvas::VulkanValidation::Variable);
    unsetenv("VK_INSTANCE_LAYERS");
    SdlCompat::AskForWindowSystem();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 1;
    for (const std::string& name : names) {
        GraphicsBackendKind kind{};
        if (!GraphicsBackendNames::TryParse(name, kind))
            continue;
        std::unique_ptr<SdlGraphicsDevice> device;
        if (kind == GraphicsBackendKind::Vulkan)
            device = std::make_unique<VulkanDevice>([](const std::string&) {}, false, false);
        else if (kind == GraphicsBackendKind::OpenGL)
            device = std::make_unique<SdlGlDevice>([](const std::string&) {}, &GlContextProfile::Desktop(), false);
        else
            continue;
        try {
            device->Initialize();
        } catch (const CpuDriverRefusedException& refused) {
            std::printf("cpu %s %s\n", GraphicsBackendNames::OptionName(kind).c_str(), OneLine(refused.what()).c_str());
        } catch (...) {
            // Anything else the asking run meets itself.
        }
        try {
            device.reset();
        } catch (...) {
        }
    }
    std::printf("done\n");
    std::fflush(stdout);
    // The drivers' own teardown at exit is not waited for.
    _exit(0);
}

std::map<GraphicsBackendKind, std::string> GraphicsProbe::ParseAnswer(const std::string& output) {
    std::map<GraphicsBackendKind, std::string> refusals;
    std::istringstream lines(output);
    std::string line;
    bool done = false;
    while (std::getline(lines, line)) {
        if (line == "done") {
            done = true;
            break;
        }
        if (line.rfind("cpu ", 0) != 0)
            continue;
        const std::size_t space = line.find(' ', 4);
        GraphicsBackendKind kind{};
        if (space == std::string::npos || space + 1 >= line.size() ||
            !GraphicsBackendNames::TryParse(line.substr(4, space - 4), kind))
            continue;
        refusals[kind] = line.substr(space + 1);
    }
    if (!done)
        refusals.clear();
    return refusals;
}

std::map<GraphicsBackendKind, std::string> GraphicsProbe::CpuRefusals(const std::vector<GraphicsBackendKind>& kinds) {
    std::vector<std::string> words = {Program(), Option};
    for (GraphicsBackendKind kind : kinds) {
        if (kind == GraphicsBackendKind::Vulkan || kind == GraphicsBackendKind::OpenGL)
            words.push_back(GraphicsBackendNames::OptionName(kind));
    }
    if (Program().empty() || words.size() == 2)
        return {};
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, Program().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return {};
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeLimitSeconds);
    bool finished = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            finished = true;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return finished ? ParseAnswer(output) : std::map<GraphicsBackendKind, std::string>{};
}

} // namespace lumbrix
