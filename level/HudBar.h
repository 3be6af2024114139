#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Color.h"
#include "world/scene/LevelHud.h"

#include <cstdint>
#include <memory>

namespace tarvel2d {
class ClickableLayer;
class Node;
} // namespace tarvel2d

namespace lumbrix {

class Button;
class CoveredButtons;
class LumbrixGame;

// The running level's HUD: a layer over the level with the pause and restart buttons in the
// chapter's colour, guarded against touches meant for the objects under them. The restart button
// shows whether restarting is enabled, dimmed when not.
class HudBar : public LevelHud {
public:
    explicit HudBar(int32_t chapterIndex);

    // Makes the layer and the buttons as children of the level; the buttons call onPause and
    // onRestart when released.
    void Create(LumbrixGame& level, tarvel2d::Action onPause, tarvel2d::Action onRestart);

    const std::shared_ptr<tarvel2d::ClickableLayer>& Layer() const override { return layer_; }
    const std::shared_ptr<Button>& PauseButton() const override { return pauseButton_; }
    const std::shared_ptr<Button>& RestartButton() const override { return restartButton_; }
    tarvel2d::Color ButtonsColor() const override { return buttonsColor_; }
    void HideRestartButton() override;
    void ShowRestartButton() override;
    void HideButton(const std::shared_ptr<Button>& button) override;

    // The restart button takes the state: enabled and opaque, or disabled and dimmed.
    void RefreshRestartButton(bool enabled);
    bool RestartButtonHidden() const { return restartButtonHidden_; }
    const std::shared_ptr<CoveredButtons>& Covered() const { return covered_; }

private:
    std::shared_ptr<tarvel2d::ClickableLayer> layer_;
    std::shared_ptr<CoveredButtons> covered_;
    std::shared_ptr<Button> pauseButton_;
    std::shared_ptr<Button> restartButton_;
    tarvel2d::Color buttonsColor_;
    bool restartEnabled_ = false;
    bool restartButtonHidden_ = false;
};

} // namespace lumbrix
