#pragma once

#include "engine/scene/Node.h"
#include "flow/LevelPosition.h"

#include <cstdint>
#include <functional>

namespace lumbrix {
class LumbrixGame;
}

namespace lumbrix::standin {

// Stand-in for the level-complete view until the screens are built: it keeps what it was shown and
// the three actions its buttons would run (next, restart, menu).
class FinishView : public tarvel2d::Node {
public:
    explicit FinishView(LumbrixGame& game) : game_(game) { SetVisible(false); }

    void Show(const LevelPosition& place, int32_t stars, int32_t score, float seconds, bool improved) {
        place_ = place;
        stars_ = stars;
        score_ = score;
        seconds_ = seconds;
        improved_ = improved;
        shown_ = true;
        SetVisible(true);
    }

    std::function<void()> NextAction;
    std::function<void()> RestartAction;
    std::function<void()> MenuAction;

    bool Shown() const { return shown_; }
    const LevelPosition& Place() const { return place_; }
    int32_t Stars() const { return stars_; }
    int32_t Score() const { return score_; }
    float Seconds() const { return seconds_; }
    bool Improved() const { return improved_; }
    LumbrixGame& Game() const { return game_; }

private:
    LumbrixGame& game_;
    LevelPosition place_;
    int32_t stars_ = 0;
    int32_t score_ = 0;
    float seconds_ = 0.0f;
    bool improved_ = false;
    bool shown_ = false;
};

} // namespace lumbrix::standin
