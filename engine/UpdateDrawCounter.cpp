/*
 * Accumulates update and draw times measured from a shared start time, plus per-frame counters,
 * and turns them into a statistics text each time CalculateFps runs. Each EndUpdate or EndDraw
 * adds the time since the last SetStartTime to both a window total and a run total; CalculateFps
 * publishes the window totals and then clears them together with the counters.
 */
#include "engine/UpdateDrawCounter.h"

#include "engine/util/Invariant.h"

namespace tarvel2d {

namespace {

constexpr int RunLength = 100;

} // namespace

float UpdateDrawCounter::Since(Clock::time_point now) const {
    return std::chrono::duration<float>(now - startTime_).count();
}

void UpdateDrawCounter::EndUpdate(Clock::time_point now) {
    // Measured from startTime_, which is not reset here, so SetStartTime must be called before
    // each measured update or draw.
    const float t = Since(now);
    windowUpdateTime_ += t;
    runUpdateSum_ += t;
    // Every RunLength calls the run total is published and restarted: 100 updates of 0.002 s each
    // give a run update time of 0.2 s.
    if (++runUpdates_ == RunLength) {
        runUpdateTime_ = runUpdateSum_;
        runUpdateSum_ = 0.0f;
        runUpdates_ = 0;
    }
}

void UpdateDrawCounter::EndDraw(Clock::time_point now) {
    const float t = Since(now);
    windowDrawTime_ += t;
    runDrawSum_ += t;
    if (++runDraws_ == RunLength) {
        runDrawTime_ = runDrawSum_;
        runDrawSum_ = 0.0f;
        runDraws_ = 0;
    }
}

void UpdateDrawCounter::AppendLine(std::string& text, const std::string& name, float value) {
    text += name;
    text += Invariant::FormatFloat(value);
    text += '\n';
}

void UpdateDrawCounter::CalculateFps() {
    FpsCounter::CalculateFps();
    lastDrawTime_ = windowDrawTime_;
    lastUpdateTime_ = windowUpdateTime_;
    if (label_) {
        const float frames = static_cast<float>(FrameWindow());
        std::string text;
        AppendLine(text, "FPS: ", Fps());
        AppendLine(text, "U: ", lastUpdateTime_);
        AppendLine(text, "D: ", lastDrawTime_);
        AppendLine(text, "SU: ", runUpdateTime_);
        AppendLine(text, "SD: ", runDrawTime_);
        // Window totals divided by FrameWindow give per-frame averages.
        AppendLine(text, "Draw Calls: ", static_cast<float>(drawCalls_) / frames);
        AppendLine(text, "Triangles: ", static_cast<float>(triangles_) / frames);
        AppendLine(text, "Updated Nodes: ", static_cast<float>(updatedNodes_) / frames);
        for (const auto& [name, value] : values_) {
            text += name + ": " + value + "\n";
        }
        if (extraText_) {
            text += *extraText_ + "\n";
        }
        label_(text);
    }
    windowDrawTime_ = 0.0f;
    windowUpdateTime_ = 0.0f;
    drawCalls_ = 0;
    triangles_ = 0;
    updatedNodes_ = 0;
}

} // namespace tarvel2d
