#pragma once

#include "engine/util/IUpdatable.h"

namespace tarvel2d {

// Measures frames per second over a window of updates.
class FpsCounter : public IUpdatable {
public:
    explicit FpsCounter(int frameWindow) : frameWindow_(frameWindow) {}

    // Counts one update; every FrameWindow updates, measures.
    void Update(float seconds) final;
    float Fps() const { return fps_; }
    int FrameWindow() const { return frameWindow_; }

protected:
    virtual void CalculateFps();

private:
    int frameWindow_;
    int count_ = 0;
    float sum_ = 0.0f;
    float fps_ = 0.0f;
};

} // namespace tarvel2d
