#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A private X server for tests that open real windows: started on a free display number,
// stopped (by its own pid) when the object goes.
class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24") {
        for (int number = 91; number < 140 && pid_ <= 0; ++number) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            struct stat info {};
            if (stat(socket.c_str(), &info) == 0 || stat(lock.c_str(), &info) == 0) {
                continue;
            }
            std::string display = ":" + std::to_string(number);
            pid_t child = fork();
            if (child == 0) {
                // No inherited output (a crashed test must not leave its pipe held open), and the
                // server goes when the test process goes.
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int wait = 0; wait < 100; ++wait) {
                if (stat(socket.c_str(), &info) == 0) {
                    pid_ = child;
                    display_ = display;
                    setenv("DISPLAY", display.c_str(), 1);
                    break;
                }
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) {
                    break; // lost a race for this number: try the next
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ <= 0 && waitpid(child, nullptr, WNOHANG) == 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
        }
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
