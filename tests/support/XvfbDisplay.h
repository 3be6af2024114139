#pragma once

#include <string>
#include <sys/types.h>

// A private X server for tests and benchmarks that open real windows. The server picks a free
// display number itself and reports it (-displayfd), so parallel runs never share a server; it
// is stopped by its own pid when the object goes, or with the process that started it. It runs
// with -noreset: a server that resets whenever its last client leaves refuses whoever connects
// during the reset, and tests open and close many connections.
// Running() is true only once a client has connected and found the screen asked for: SDL
// quietly falls back to its offscreen driver when the X server cannot be reached. Otherwise
// Problem() says what was missing, for the test that needed it.
class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }
    const std::string& Problem() const { return problem_; }

private:
    static pid_t Start(const std::string& screen, std::string& display, std::string& problem);
    static void Stop(pid_t pid);

    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
};
