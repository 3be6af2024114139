#pragma once

namespace tarvel2d {

class FontRegistry;
class IFileLoader;

// What text code reaches of the running game. The game base is it for its life.
class ITextServices {
public:
    virtual ~ITextServices() = default;

    // InvalidOperationException before the game loaded its fonts.
    virtual FontRegistry& Fonts() = 0;
    // The controller's file loader; null before Initialize.
    virtual IFileLoader* ControllerFiles() = 0;

    // The running game, or none.
    static ITextServices* Current() { return current_; }
    static void SetCurrent(ITextServices* services) { current_ = services; }

private:
    static inline ITextServices* current_ = nullptr;
};

} // namespace tarvel2d
