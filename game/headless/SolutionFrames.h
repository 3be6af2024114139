#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace lumbrix {

// Frames of a level solution (a level's .touches file, a "coords level" part of an input script)
// count frames of 1/60 s, frame 1 starting at 0 s. At another frame time a step lands in the frame in
// which its time falls, so one solution plays at any frame time. Steps of one finger keep their
// order at least a frame apart, so a begin and its end never fall into one frame.
struct SolutionFrames {
    static constexpr double FrameTime = 1.0 / 60.0;

    // The frame at frameTime in which frame (of 1/60 s) starts.
    static int32_t At(int32_t frame, float frameTime) {
        if (frameTime <= 0.0f)
            return frame;
        const double seconds = static_cast<double>(frame - 1) * FrameTime;
        return 1 + static_cast<int32_t>(std::lround(seconds / static_cast<double>(frameTime)));
    }

    // Each step's frame at frameTime; steps are (frame, finger) in file order.
    struct Step {
        int32_t Frame = 0;
        int32_t Finger = 0;
    };
    static std::vector<int32_t> Map(const std::vector<Step>& steps, float frameTime) {
        std::vector<int32_t> frames;
        frames.reserve(steps.size());
        // Per finger: its last step's frame in the file and at frameTime.
        std::map<int32_t, std::pair<int32_t, int32_t>> last;
        for (const Step& step : steps) {
            int32_t frame = At(step.Frame, frameTime);
            auto found = last.find(step.Finger);
            if (found != last.end() && step.Frame > found->second.first && frame <= found->second.second)
                frame = found->second.second + 1;
            last[step.Finger] = {step.Frame, frame};
            frames.push_back(frame);
        }
        return frames;
    }
};

} // namespace lumbrix
