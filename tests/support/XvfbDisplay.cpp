#include "tests/support/XvfbDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits until the server answers, then checks it is the one started (its screen size).
bool Answers(const std::string& display, const std::string& screen) {
    int width = 0;
    int height = 0;
    if (std::sscanf(screen.c_str(), "%dx%d", &width, &height) != 2) {
        return false;
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::Display* x = XOpenDisplay(display.c_str())) {
            int screenNumber = DefaultScreen(x);
            bool ours = DisplayWidth(x, screenNumber) == width && DisplayHeight(x, screenNumber) == height;
            XCloseDisplay(x);
            return ours;
        }
        usleep(50 * 1000);
    }
    return false;
}

} // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    // A server that does not answer as ours stays up while the next one starts, so the next
    // one cannot take the same display number.
    pid_t rejected[3] = {-1, -1, -1};
    for (pid_t& slot : rejected) {
        std::string display;
        pid_t pid = Start(screen, display);
        if (pid <= 0) {
            break;
        }
        if (Answers(display, screen)) {
            pid_ = pid;
            display_ = display;
            setenv("DISPLAY", display_.c_str(), 1);
            break;
        }
        slot = pid;
    }
    for (pid_t pid : rejected) {
        Stop(pid);
    }
}

XvfbDisplay::~XvfbDisplay() { Stop(pid_); }

pid_t XvfbDisplay::Start(const std::string& screen, std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return -1;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop(child);
        return -1;
    }
    display = ":" + number;
    return child;
}

void XvfbDisplay::Stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
