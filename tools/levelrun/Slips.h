#pragma once

#include "LevelRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// One finger's touch from its begin to its end: the indexes of its steps in the solution and its
// first and last frame (frames of 1/60 s as in the solution).
struct Gesture {
    std::vector<std::size_t> Steps;
    int32_t Finger = 1;
    int32_t Begin = 0;
    int32_t End = 0;
};

// A level's solution played by a player who slips: its gestures moved in time and place by random
// amounts drawn from fixed seeds, so every run of a model slips the same way.
class Slips {
public:
    using TouchSteps = std::vector<LevelRun::TouchStep>;

    enum class Model {
        // Every gesture moved by -20..+20 frames and all its points by one offset of up to 25 px; 20
        // seeds. The pack checks hold each level to it.
        Player,
        // One gesture at a time moved by -30..+30 frames and every touch by an offset of its own of up
        // to 20 px; 10 seeds of their own. A second player the levels were not tuned to.
        Rough,
    };
    static constexpr int32_t PlayerFrames = 20;
    static constexpr float PlayerPixels = 25.0f;
    static constexpr int32_t PlayerSeeds = 20;
    static constexpr int32_t RoughFrames = 30;
    static constexpr float RoughPixels = 20.0f;
    static constexpr int32_t RoughSeeds = 10;
    // A slipped replay runs this much longer than the solution took before it counts as unfinished.
    static constexpr float LaterBy = 15.0f;

    // "player" or "rough"; none for another name.
    static std::optional<Model> Named(const std::string& name);
    static const char* Name(Model model);
    static int32_t Seeds(Model model);

    static std::vector<Gesture> GesturesOf(const TouchSteps& steps);
    // One gesture moved by `frames`, no further than keeps it a frame clear of the gestures before
    // and after it (a player late with one gesture does the next one after it) and after frame 0.
    // Returns the shift made.
    static int32_t ShiftGesture(TouchSteps& steps, const std::vector<Gesture>& gestures, std::size_t which,
                                int32_t frames);
    // The steps as the model's player with that seed (from 1) plays them, in frame order. With how,
    // each slipped gesture is told there: "<its first frame>:<frames late>" and, for the player,
    // "@<dx>,<dy>" (pixels).
    static TouchSteps Slipped(const TouchSteps& steps, Model model, int32_t seed,
                              std::vector<std::string>* how = nullptr);

    struct Run {
        int32_t Seed = 0;
        bool Finished = false;
        float Time = 0.0f;
        int32_t Stars = 0;
        // The slips, as Slipped tells them.
        std::vector<std::string> How;
        // Finished with at least one star.
        bool Counts() const { return Finished && Stars > 0; }
    };
    // The options' solution replayed once per seed of the model (`seeds` seeds from `first`, the
    // model's own count when 0), each until its finish or the level's first fail, for at most `seconds` of
    // level time; what each run wrote goes nowhere.
    static std::vector<Run> Replay(const LevelRun::Options& options, Model model, float seconds,
                                   int32_t seeds = 0, int32_t first = 1);
};

} // namespace lumbrix
