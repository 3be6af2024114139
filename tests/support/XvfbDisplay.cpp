#include "tests/support/XvfbDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits until the server answers, then checks it is the one started (its screen size). The server
// named its display once it listens, so this waits only as long as a loaded machine delays that
// first connection; it gives up when the server has gone, or after two minutes as a last resort.
bool Answers(pid_t pid, const std::string& display, const std::string& screen, std::string& problem, bool& gone) {
    int width = 0;
    int height = 0;
    if (std::sscanf(screen.c_str(), "%dx%d", &width, &height) != 2) {
        problem = "the screen \"" + screen + "\" is not WIDTHxHEIGHTxDEPTH";
        return false;
    }
    for (int attempt = 0; attempt < 2400; ++attempt) {
        if (::Display* x = XOpenDisplay(display.c_str())) {
            int screenNumber = DefaultScreen(x);
            const int shownWidth = DisplayWidth(x, screenNumber);
            const int shownHeight = DisplayHeight(x, screenNumber);
            XCloseDisplay(x);
            if (shownWidth == width && shownHeight == height)
                return true;
            problem = "the X server on " + display + " shows " + std::to_string(shownWidth) + "x" +
                      std::to_string(shownHeight) + ", not " + screen;
            return false;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            gone = true;
            problem = "Xvfb on " + display + " exited before it took a client";
            return false;
        }
        usleep(50 * 1000);
    }
    problem = "Xvfb on " + display + " took no client in two minutes";
    return false;
}

} // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    // A server that does not answer as ours stays up while the next one starts, so the next
    // one cannot take the same display number.
    pid_t rejected[3] = {-1, -1, -1};
    for (pid_t& slot : rejected) {
        std::string display;
        pid_t pid = Start(screen, display, problem_);
        if (pid <= 0) {
            break;
        }
        bool gone = false;
        if (Answers(pid, display, screen, problem_, gone)) {
            problem_.clear();
            pid_ = pid;
            display_ = display;
            setenv("DISPLAY", display_.c_str(), 1);
            break;
        }
        if (!gone)
            slot = pid;
    }
    for (pid_t pid : rejected) {
        Stop(pid);
    }
}

XvfbDisplay::~XvfbDisplay() { Stop(pid_); }

pid_t XvfbDisplay::Start(const std::string& screen, std::string& display, std::string& problem) {
    int fds[2];
    if (pipe(fds) != 0) {
        problem = "no pipe for Xvfb's display number";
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
        problem = "could not start a process for Xvfb";
        return -1;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        problem = WIFEXITED(status) && WEXITSTATUS(status) == 127
                      ? "Xvfb is not installed (package xvfb)"
                      : "Xvfb stopped before it named a display";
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
