// Sounds load while the canvas's threads convert pixels: SDL settles what it picks on first use
// (its sample converters, the processor's features) without a lock, so the first uses must not race.
// Each check runs in a fresh process, where SDL has picked nothing yet.

#include "backends/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* ChildVariable = "LUMBRIX_CONVERSION_THREADS_CHILD";

// In the child: the back end opens as the program opens it, then threads make SDL's first sample
// conversions and pixel conversions all at once. Returns the conversions refused.
int ConvertOnManyThreadsAtOnce() {
    std::string reason;
    std::unique_ptr<lumbrix::SdlAudioBackend> backend = lumbrix::SdlAudioBackend::TryOpen(reason);
    if (backend == nullptr) {
        ADD_FAILURE() << reason;
        return -1;
    }
    constexpr int Threads = 8;
    std::atomic<int> refused{0};
    std::barrier start(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            if (i % 2 == 0) {
                SDL_AudioCVT cvt{};
                if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, 1, 22050, AUDIO_F32LSB, 2, 44100) < 0)
                    ++refused;
            } else {
                std::vector<uint8_t> from(16 * 16 * 4, 0x80);
                std::vector<uint8_t> to(16 * 16 * 4);
                if (SDL_ConvertPixels(16, 16, SDL_PIXELFORMAT_ABGR8888, from.data(), 64, SDL_PIXELFORMAT_RGB888,
                                      to.data(), 64) != 0)
                    ++refused;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    backend->Dispose();
    return refused.load();
}

TEST(AudioConversionThreads, OnceTheBackEndIsOpenEveryThreadsFirstConversionWorks) {
    if (std::getenv(ChildVariable) != nullptr) {
        EXPECT_EQ(ConvertOnManyThreadsAtOnce(), 0);
        return;
    }
    // Where nothing settles SDL first, about one fresh process in six loses the race on eight cores.
    const std::string filter = "--gtest_filter=AudioConversionThreads.*";
    const std::string variable = std::string(ChildVariable) + "=1";
    // Leak checking at each child's exit would double its run; the tests of this program keep it.
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*entry, "SDL_AUDIODRIVER=", 16) != 0)
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(const_cast<char*>("SDL_AUDIODRIVER=dummy"));
    environment.push_back(const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"));
    environment.push_back(nullptr);
    for (int run = 0; run < 12; ++run) {
        char self[] = "/proc/self/exe";
        char* arguments[] = {self, const_cast<char*>(filter.c_str()), const_cast<char*>("--gtest_brief=1"),
                             nullptr};
        pid_t child = -1;
        ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environment.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "fresh process " << run;
    }
}

} // namespace
