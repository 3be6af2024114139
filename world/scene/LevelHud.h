#pragma once

#include "engine/util/Color.h"

#include <memory>

namespace tarvel2d {
class ClickableLayer;
} // namespace tarvel2d

namespace lumbrix {

class Button;

// The level's HUD as its objects see it: the layer over the level, the pause and restart buttons and
// their colour. Without a running engine game there is no HUD: the layer and buttons are null.
class LevelHud {
public:
    virtual ~LevelHud() = default;

    virtual const std::shared_ptr<tarvel2d::ClickableLayer>& Layer() const = 0;
    virtual const std::shared_ptr<Button>& PauseButton() const = 0;
    virtual const std::shared_ptr<Button>& RestartButton() const = 0;
    virtual tarvel2d::Color ButtonsColor() const = 0;
    virtual void HideRestartButton() = 0;
    virtual void ShowRestartButton() = 0;
    // Disables the button, fades it out and hides it.
    virtual void HideButton(const std::shared_ptr<Button>& button) = 0;
};

} // namespace lumbrix
