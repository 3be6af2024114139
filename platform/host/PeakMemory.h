#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace lumbrix {

// This process's peak resident memory so far, in MiB: the high-water mark of its own memory.
// getrusage's maximum, the fallback, also holds the size of the process that spawned this one (a
// test or benchmark runner) from before this program began.
inline long PeakMebibytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6) / 1024;
        }
    }
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss / 1024 : 0;
}

} // namespace lumbrix
