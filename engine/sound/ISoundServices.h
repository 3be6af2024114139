#pragma once

namespace tarvel2d {

class Scheduler;

// What the sound manager reaches of the running game. The game base is it for its life.
class ISoundServices {
public:
    virtual ~ISoundServices() = default;

    // Where a song's delayed start waits.
    virtual tarvel2d::Scheduler& Scheduler() = 0;

    // The running game, or none.
    static ISoundServices* Current() { return current_; }
    static void SetCurrent(ISoundServices* services) { current_ = services; }

private:
    static inline ISoundServices* current_ = nullptr;
};

} // namespace tarvel2d
