#pragma once

namespace tarvel2d {

class TarvelContentManager;

// What content code reaches of the running game. The game base is it for its life.
class IContentServices {
public:
    virtual ~IContentServices() = default;

    // The content manager of the game's controller; null before Initialize.
    virtual TarvelContentManager* ControllerContent() = 0;

    // The running game, or none.
    static IContentServices* Current() { return current_; }
    static void SetCurrent(IContentServices* services) { current_ = services; }

private:
    static inline IContentServices* current_ = nullptr;
};

} // namespace tarvel2d
