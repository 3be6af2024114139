/*
 * Learns which GPU drivers can start by running this program again as a child with the probe
 * option and reading the lines it prints. In the parent, Refusals repeatedly calls RunChild, which
 * collects the child's stdout through a pipe under one time limit. Judge then turns that output
 * and the way the child ended into refusals, plus the kinds still left to ask. In the child,
 * Answer starts each named device, prints "ok" or "cpu" for it, and then "done". Nothing is probed
 * until SetProgram has set a path.
 */
#include "backends/graphics/GraphicsProbe.h"

#include "backends/canvas/vulkan/VulkanValidation.h"
#include "backends/graphics/CpuDriverRefusedException.h"
#include "backends/graphics/GlContextProfile.h"
#include "backends/graphics/GraphicsBackendNames.h"
#include "backends/graphics/SdlCompat.h"
#include "backends/graphics/SdlGlDevice.h"
#include "backends/graphics/VulkanDevice.h"
#include "engine/util/Invariant.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <cstring>
#include <set>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumbrix {

namespace {

using Kind = GraphicsBackendKind;

std::string& ProgramPath() {
    static std::string path;
    return path;
}

// Refusal messages are flattened because Judge reads the child's output line by line, and a line
// break would split one answer into two.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Line by line: a child that dies at the next kind has told of this one.
    std::fflush(stdout);
}

// The fault the environment asks the child to act out at this kind: "crash", "stop", "exit" or nothing.
std::string FaultAt(Kind kind) {
    // Each comma-separated entry is FAULT:KIND, so "crash:gl,stop:vulkan" gives "crash" for OpenGL
    // and "stop" for Vulkan. Entries without a colon or with an unknown kind are skipped, and the
    // first match wins.
    const char* faults = std::getenv(GraphicsProbe::FaultVariable);
    std::istringstream list(faults != nullptr ? faults : "");
    std::string fault;
    while (std::getline(list, fault, ',')) {
        const std::size_t colon = fault.find(':');
        Kind named{};
        if (colon != std::string::npos && GraphicsBackendNames::TryParse(fault.substr(colon + 1), named) &&
            named == kind)
            return fault.substr(0, colon);
    }
    return {};
}

// Any other text, including the empty result of FaultAt, does nothing, and the child goes on.
void ActOut(const std::string& fault) {
    if (fault == "crash") {
        // As a driver's own fault would: past any handler a sanitizer set.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    } else if (fault == "stop") {
        std::raise(SIGSTOP);
    } else if (fault == "exit") {
        _exit(1);
    }
}

// An unset, unparsable or out-of-range value (e.g. "0" or "5000") falls back to TimeLimitSeconds.
int TimeLimit() {
    const char* text = std::getenv(GraphicsProbe::TimeLimitVariable);
    int seconds = 0;
    if (text != nullptr && tarvel2d::Invariant::TryParseInt(text, seconds) && seconds >= 1 && seconds <= 3600)
        return seconds;
    return GraphicsProbe::TimeLimitSeconds;
}

// One child asked about kinds: its output and how it ended; false when it could not be started.
bool RunChild(const std::vector<Kind>& kinds, int seconds, std::string& output, GraphicsProbe::ChildEnd& end) {
    // The arguments are the program, the probe option and one option name per kind, e.g.
    // "<program> --graphics-probe vulkan gl".
    std::vector<std::string> words = {GraphicsProbe::Program(), GraphicsProbe::Option};
    for (Kind kind : kinds)
        words.push_back(GraphicsBackendNames::OptionName(kind));
    int ends[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the exec'd child; the dup2 onto fd 1 gives the child
    // only its stdout copy of the write end.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child starts with the default for SIGPIPE, which the game may ignore.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, GraphicsProbe::Program().c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed here, or the read end would never reach end of file
    // and the loop would wait to the deadline.
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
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
        // A poll timeout (0) or any poll error other than EINTR leaves finished false, so the
        // child is killed and reported as timed out.
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file means the child closed its stdout, normally by exiting; a read error other
        // than EINTR is handled the same way.
        if (got <= 0) {
            finished = true;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    // Stopped or hung: it is ended here (a stopped process takes SIGKILL too).
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Seconds records the limit that was used, so that Unanswered can name it in its message.
    end.Seconds = seconds;
    if (!finished) {
        end.How = GraphicsProbe::ChildEnd::Way::TimedOut;
    } else if (WIFSIGNALED(status)) {
        end.How = GraphicsProbe::ChildEnd::Way::Signalled;
        end.Code = WTERMSIG(status);
    } else {
        end.How = GraphicsProbe::ChildEnd::Way::Exited;
        end.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    return true;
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No kind reached: the asking run, whose video did start, meets each kind itself.
        Say("done");
        return 1;
    }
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
        // The fault is acted out before Initialize, so a crash, stop or exit here behaves like a
        // driver failing while it starts.
        ActOut(FaultAt(kind));
        // The name comes from OptionName so that Judge's TryParse reads it back, e.g. "ok gl" or
        // "cpu gl <message>".
        std::string answer = "ok " + GraphicsBackendNames::OptionName(kind);
        try {
            device->Initialize();
        } catch (const CpuDriverRefusedException& refused) {
            answer = "cpu " + GraphicsBackendNames::OptionName(kind) + " " + OneLine(refused.what());
        } catch (...) {
            // Anything else the asking run meets itself.
        }
        try {
            device.reset();
        } catch (...) {
        }
        Say(answer);
    }
    Say("done");
    // The drivers' own teardown at exit is not waited for.
    _exit(0);
}

// Example: asked {Vulkan, OpenGL}, with output "ok vulkan\n" and a child killed by a signal,
// Vulkan counts as answered and OpenGL is refused with CpuDriver false. Asked the same with no
// output, Vulkan is refused and OpenGL goes to notReached.
std::map<GraphicsBackendKind, GraphicsProbe::Refusal>
GraphicsProbe::Judge(const std::vector<GraphicsBackendKind>& asked, const std::string& output, const ChildEnd& end,
                     std::vector<GraphicsBackendKind>& notReached) {
    std::map<Kind, Refusal> refusals;
    std::set<Kind> answered;
    // A line the child did not end is no answer: it died writing it.
    std::istringstream lines(output.substr(0, output.rfind('\n') + 1));
    std::string line;
    bool done = false;
    while (std::getline(lines, line)) {
        if (line == "done") {
            done = true;
            break;
        }
        const bool cpu = line.rfind("cpu ", 0) == 0;
        if (!cpu && line.rfind("ok ", 0) != 0)
            continue;
        const std::size_t start = cpu ? 4 : 3;
        const std::size_t space = line.find(' ', start);
        Kind kind{};
        // Without a further space, the name runs to the end of the line (npos as the length). A
        // name that does not parse, or was not asked about, is skipped.
        if (!GraphicsBackendNames::TryParse(line.substr(start, space == std::string::npos ? space : space - start),
                                            kind) ||
            std::find(asked.begin(), asked.end(), kind) == asked.end())
            continue;
        if (cpu) {
            // A "cpu" line with no reason after the name is dropped entirely, and the kind stays
            // unanswered.
            if (space == std::string::npos || space + 1 >= line.size())
                continue;
            refusals[kind] = Refusal{line.substr(space + 1), true};
        }
        answered.insert(kind);
    }
    notReached.clear();
    bool blamed = false;
    for (Kind kind : asked) {
        if (answered.count(kind) != 0)
            continue;
        // Unanswered after "done": the child did not get to start it, and the asking run does.
        if (done)
            continue;
        // Only the first unanswered kind is refused, as the one the child was starting. Later
        // kinds were never tried and are handed to a new child.
        if (!blamed) {
            refusals[kind] = Refusal{Unanswered(end), false};
            blamed = true;
        } else {
            notReached.push_back(kind);
        }
    }
    return refusals;
}

// Example: a TimedOut end with Seconds 30 reads "a test start of its driver in a child process did
// not finish within 30 s and was stopped, so it is not started here".
std::string GraphicsProbe::Unanswered(const ChildEnd& end) {
    const std::string start = "a test start of its driver in a child process ";
    switch (end.How) {
    case ChildEnd::Way::Signalled: {
        const char* name = strsignal(end.Code);
        return start + "died of signal " + std::to_string(end.Code) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string()) + ", so it is not started here";
    }
    case ChildEnd::Way::TimedOut:
        return start + "did not finish within " + std::to_string(end.Seconds) +
               " s and was stopped, so it is not started here";
    case ChildEnd::Way::Exited:
        break;
    }
    return start + "ended with exit code " + std::to_string(end.Code) +
           " before it answered, so it is not started here";
}

std::map<GraphicsBackendKind, GraphicsProbe::Refusal>
GraphicsProbe::Refusals(const std::vector<GraphicsBackendKind>& kinds) {
    std::vector<Kind> left;
    for (Kind kind : kinds) {
        if (kind == Kind::Vulkan || kind == Kind::OpenGL)
            left.push_back(kind);
    }
    std::map<Kind, Refusal> refusals;
    if (Program().empty())
        return refusals;
    const int seconds = TimeLimit();
    // Each child either answers for every kind or refuses one: at most one child a kind.
    while (!left.empty()) {
        std::string output;
        ChildEnd end;
        // The loop ends because each Judge pass returns fewer kinds than it was given: the refused
        // kind, or every kind after "done", leaves the list.
        if (!RunChild(left, seconds, output, end))
            break;
        std::vector<Kind> notReached;
        refusals.merge(Judge(left, output, end, notReached));
        left = std::move(notReached);
    }
    return refusals;
}

} // namespace lumbrix
