#pragma once

#include <fstream>
#include <string>

namespace lumbrix::bench {

// This process's peak resident memory so far, in MiB (the kernel's high-water mark of its memory).
inline double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

} // namespace lumbrix::bench
