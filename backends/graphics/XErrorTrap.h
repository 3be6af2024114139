#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace lumbrix {

// Keeps the X errors of the requests made while it lives instead of leaving them to the handler SDL
// chains to Xlib's, which prints the raw error and ends the process: a GL driver that does not match
// the X server is refused like any other, not the end of the game. Errors come back late, so the
// trap waits for the server's answer to every request before it reports or goes. Main thread only;
// traps nest.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The display of the window is the one to wait on (SDL's connection); a trap that never saw a
    // window waits only for what was already answered.
    void Watch(SDL_Window* window);
    // Waits for every answer so far, then: the first error kept, as "X_GLXCreateContext:
    // BadValue (integer parameter out of range for operation)", or nothing.
    std::optional<std::string> Check();

private:
    void Sync();

    // Xlib's types stay out of this header: their macros clash with plain names.
    void* display_ = nullptr;
    void (*previous_)() = nullptr;
    XErrorTrap* outer_ = nullptr;

public:
    // The first error kept: its codes, and the display it came on. Set by the trap's handler.
    struct Kept {
        bool Caught = false;
        unsigned char ErrorCode = 0;
        unsigned char RequestCode = 0;
        unsigned char MinorCode = 0;
    };

private:
    Kept kept_;
};

} // namespace lumbrix
