#include "backends/graphics/XErrorTrap.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <cstring>

namespace lumbrix {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The innermost trap: the handler is process-wide and only the main thread makes traps.
XErrorTrap* current = nullptr;
XErrorTrap::Kept* currentKept = nullptr;
// Where the innermost trap keeps the display an error came on.
void** currentDisplay = nullptr;

int Keep(::Display* display, XErrorEvent* error) {
    if (currentKept != nullptr && !currentKept->Caught) {
        currentKept->Caught = true;
        currentKept->ErrorCode = error->error_code;
        currentKept->RequestCode = error->request_code;
        currentKept->MinorCode = error->minor_code;
        if (*currentDisplay == nullptr)
            *currentDisplay = display;
    }
    return 0;
}

// The request's name as Xlib's error database has it: "X_CreateWindow", "X_GLXCreateContext"; an
// extension's request is looked up by the extension's name, which takes asking the server.
std::string RequestName(::Display* display, unsigned char major, unsigned char minor) {
    char text[256] = {};
    if (major < 128) {
        const std::string key = std::to_string(major);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", text, sizeof text);
        return text[0] != '\0' ? text : "request " + key;
    }
    int count = 0;
    char** names = XListExtensions(display, &count);
    std::string extension;
    for (int i = 0; names != nullptr && i < count && extension.empty(); ++i) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (XQueryExtension(display, names[i], &opcode, &event, &error) && opcode == major)
            extension = names[i];
    }
    if (names != nullptr)
        XFreeExtensionList(names);
    const std::string key =
        (extension.empty() ? std::to_string(major) : extension) + "." + std::to_string(minor);
    if (!extension.empty())
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", text, sizeof text);
    return text[0] != '\0' ? text : "request " + key;
}

} // namespace

XErrorTrap::XErrorTrap() {
    outer_ = current;
    current = this;
    currentKept = &kept_;
    currentDisplay = &display_;
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(&Keep));
}

XErrorTrap::~XErrorTrap() {
    // What is still on its way belongs to this trap, not to the handler it restores.
    Sync();
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
    current = outer_;
    currentKept = outer_ != nullptr ? &outer_->kept_ : nullptr;
    currentDisplay = outer_ != nullptr ? &outer_->display_ : nullptr;
}

void XErrorTrap::Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        display_ = info.info.x11.display;
}

void XErrorTrap::Sync() {
    if (display_ != nullptr)
        XSync(static_cast<::Display*>(display_), False);
}

std::optional<std::string> XErrorTrap::Check() {
    Sync();
    if (!kept_.Caught || display_ == nullptr)
        return std::nullopt;
    auto* display = static_cast<::Display*>(display_);
    char error[256] = {};
    XGetErrorText(display, kept_.ErrorCode, error, sizeof error);
    return RequestName(display, kept_.RequestCode, kept_.MinorCode) + ": " +
           (error[0] != '\0' ? std::string(error) : "X error " + std::to_string(kept_.ErrorCode));
}

#else

XErrorTrap::XErrorTrap() = default;
XErrorTrap::~XErrorTrap() = default;
void XErrorTrap::Watch(SDL_Window*) {}
void XErrorTrap::Sync() {}
std::optional<std::string> XErrorTrap::Check() {
    return std::nullopt;
}

#endif

} // namespace lumbrix
