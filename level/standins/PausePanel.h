#pragma once

#include "engine/scene/Node.h"

#include <cstdint>

namespace lumbrix {
class LumbrixGame;
}

namespace lumbrix::standin {

// Stand-in for the pause panel until the screens are built: a hidden node that shows while the level
// is paused. Hiding it resumes the level, as the real panel's resume does.
class PausePanel : public tarvel2d::Node {
public:
    // The level owns the panel as its child and outlives it.
    explicit PausePanel(LumbrixGame& game) : game_(game) { SetVisible(false); }

    void Show() { SetVisible(true); }
    // Hidden, and the level resumes.
    void Hide();
    void SetLevelIndex(int32_t index) { levelIndex_ = index; }
    int32_t LevelIndex() const { return levelIndex_; }

private:
    LumbrixGame& game_;
    int32_t levelIndex_ = 0;
};

} // namespace lumbrix::standin
