/*
 * Makes a slipped copy of a solution's touch steps and replays the level with it. GesturesOf
 * groups the steps into gestures, one finger from begin to end. Slipped then draws from a Draw
 * seeded by model and seed, moves gestures in frame and touch points in place, and sorts the
 * result by frame. Replay runs LevelRun once per seed on such a copy and keeps each outcome. Draws
 * come from mt19937 in a fixed order, so a seed always gives the same slips.
 */
#include "Slips.h"

#include "engine/util/Maths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>

namespace lumbrix {

namespace {

// Draws from the seed the same on every platform: the engine is fixed by the standard, the
// distributions are not, so they are made here.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    // A whole number from -most to most.
    int32_t Within(int32_t most) {
        // The modulo maps the 32-bit draw onto 0..2*most, and subtracting most centres it. For
        // example, most 20 gives 41 values, -20..20.
        return static_cast<int32_t>(engine_() % static_cast<uint32_t>(2 * most + 1)) - most;
    }
    // count must not be 0; Slipped calls it only after checking that there are gestures.
    std::size_t Below(std::size_t count) { return static_cast<std::size_t>(engine_() % count); }
    // An offset spread evenly over the disc of that radius.
    tarvel2d::Vector2 InDisc(float radius) {
        // The square root of a uniform draw spreads points evenly by area. Without it, offsets
        // would crowd the centre.
        const double length = radius * std::sqrt(Unit());
        const double angle = 2.0 * tarvel2d::Maths::PiDouble * Unit();
        return {static_cast<float>(length * std::cos(angle)), static_cast<float>(length * std::sin(angle))};
    }

private:
    // Dividing by 2^32 keeps the result in [0, 1), so it never reaches 1.
    double Unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    std::mt19937 engine_;
};

// Each model draws from seeds of its own.
uint32_t SeedOf(Slips::Model model, int32_t seed) {
    // Rough seeds sit 7919 above the player's, so seed 1 of each model draws differently. The
    // unsigned sum wraps instead of overflowing.
    return static_cast<uint32_t>(seed) + (model == Slips::Model::Player ? 0u : 7919u);
}

Slips::TouchSteps Ordered(Slips::TouchSteps steps) {
    // The sort is stable, so steps sharing a frame keep their order, such as a begin and a move of
    // one finger.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const LevelRun::TouchStep& a, const LevelRun::TouchStep& b) { return a.Frame < b.Frame; });
    return steps;
}

void Move(LevelRun::TouchStep& step, tarvel2d::Vector2 offset) {
    // A touch on an object's body stays on it.
    if (step.Object.empty())
        step.Point = step.Point + offset;
}

} // namespace

std::optional<Slips::Model> Slips::Named(const std::string& name) {
    if (name == "player")
        return Model::Player;
    if (name == "rough")
        return Model::Rough;
    return std::nullopt;
}

const char* Slips::Name(Model model) {
    return model == Model::Player ? "player" : "rough";
}

int32_t Slips::Seeds(Model model) {
    return model == Model::Player ? PlayerSeeds : RoughSeeds;
}

// open maps each finger to its gesture that has not ended. Begin and End are a min and max, so the
// bounds hold even for unsorted steps. For example, finger 1 begin at frame 10, move at 12 and end
// at 15 give one gesture of steps {0, 1, 2}, frames 10..15.
std::vector<Gesture> Slips::GesturesOf(const TouchSteps& steps) {
    std::vector<Gesture> gestures;
    std::map<int32_t, std::size_t> open;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const LevelRun::TouchStep& step = steps[i];
        auto found = open.find(step.Finger);
        // A move or end with no open gesture for its finger starts one. A second begin replaces
        // the finger's open entry.
        if (step.Phase == "begin" || found == open.end()) {
            gestures.push_back({{}, step.Finger, step.Frame, step.Frame});
            found = open.insert_or_assign(step.Finger, gestures.size() - 1).first;
        }
        Gesture& gesture = gestures[found->second];
        gesture.Steps.push_back(i);
        gesture.Begin = std::min(gesture.Begin, step.Frame);
        gesture.End = std::max(gesture.End, step.Frame);
        if (step.Phase == "end")
            open.erase(found);
    }
    return gestures;
}

int32_t Slips::ShiftGesture(TouchSteps& steps, const std::vector<Gesture>& gestures, std::size_t which,
                            int32_t frames) {
    const Gesture& g = gestures[which];
    // Starting earliest at 1 keeps the shifted gesture at frame 1 or later.
    int32_t earliest = 1;
    int32_t latest = std::numeric_limits<int32_t>::max();
    for (std::size_t k = 0; k < gestures.size(); ++k) {
        if (k == which)
            continue;
        if (gestures[k].End < g.Begin)
            earliest = std::max(earliest, gestures[k].End + 1);
        if (gestures[k].Begin > g.End)
            latest = std::min(latest, gestures[k].Begin - 1);
    }
    // Only gestures wholly before or after g set the bounds. For example, with g at 50..60, one
    // before ending at 40 and one after beginning at 70, the shift is held to -9..9, so a draw of
    // 20 moves it by 9.
    const int32_t shift = std::clamp(frames, earliest - g.Begin, latest - g.End);
    for (std::size_t i : g.Steps)
        steps[i].Frame += shift;
    return shift;
}

Slips::TouchSteps Slips::Slipped(const TouchSteps& steps, Model model, int32_t seed, std::vector<std::string>* how) {
    TouchSteps slipped = steps;
    // The gestures index steps, and slipped is a copy in the same order, so their indexes address
    // slipped too.
    std::vector<Gesture> gestures = GesturesOf(steps);
    if (gestures.empty())
        return slipped;
    Draw draw(SeedOf(model, seed));
    if (model == Model::Player) {
        // Each gesture late or early and aimed off as a whole; a player does them in their order, so
        // one that would start before the one before it has ended waits for it.
        std::sort(gestures.begin(), gestures.end(), [](const Gesture& a, const Gesture& b) { return a.Begin < b.Begin; });
        int32_t next = 1;
        for (const Gesture& gesture : gestures) {
            // next is one frame after the previous gesture's shifted end. For example, if the
            // previous gesture ends at 30 and is moved by +5, next is 36; a gesture beginning at
            // 33 that draws -10 gets max(-10, 3) = 3 and begins at 36.
            const int32_t shift = std::max(draw.Within(PlayerFrames), next - gesture.Begin);
            // Each gesture draws its frames and then its offset. Changing this order changes every
            // seed's slips.
            const tarvel2d::Vector2 offset = draw.InDisc(PlayerPixels);
            for (const std::size_t i : gesture.Steps) {
                slipped[i].Frame += shift;
                Move(slipped[i], offset);
            }
            next = gesture.End + shift + 1;
            if (how)
                how->push_back(std::to_string(gesture.Begin) + ":" + std::to_string(shift) + "@" +
                               std::to_string(std::lround(offset.X)) + "," + std::to_string(std::lround(offset.Y)));
        }
    } else {
        // The gesture's index, its shift and then one disc per step, in step order, are drawn in
        // that order.
        const std::size_t which = draw.Below(gestures.size());
        const int32_t shift = ShiftGesture(slipped, gestures, which, draw.Within(RoughFrames));
        if (how)
            how->push_back(std::to_string(gestures[which].Begin) + ":" + std::to_string(shift));
        for (LevelRun::TouchStep& step : slipped)
            Move(step, draw.InDisc(RoughPixels));
    }
    // Shifts can move steps past one another, so they are sorted back into frame order.
    return Ordered(std::move(slipped));
}

std::vector<Slips::Run> Slips::Replay(const LevelRun::Options& options, Model model, float seconds,
                                      int32_t seeds, int32_t first) {
    std::vector<Run> runs;
    // A seeds of 0 or less means the model's own count, and the run covers first..first+count-1.
    const int32_t count = seeds > 0 ? seeds : Seeds(model);
    for (int32_t seed = first; seed < first + count; ++seed) {
        LevelRun::Options slipped = options;
        std::vector<std::string> how;
        slipped.Solution = Slipped(options.Solution, model, seed, &how);
        // For example, 57.5 s at a frame time of 1/60 gives 3450 frames.
        slipped.Frames = static_cast<int32_t>(std::lround(seconds / options.FrameTime));
        slipped.UntilDone = true;
        // A lost hero starts the level anew, which the rest of the slipped touches do not play.
        slipped.StopAtFail = true;
        std::ostringstream out;
        const LevelRun::Result result = LevelRun::Run(slipped, out);
        // Only a Done of "finish" counts as finished; any other end does not.
        runs.push_back({seed, result.Done == "finish", result.Time, result.Stars, std::move(how)});
    }
    return runs;
}

} // namespace lumbrix
