#pragma once

#include "widgets/Button.h"

namespace lumbrix {

// A button that flips Toggled on each click and shows its mark while toggled or pressed. Made with
// the Button constructor, then CreateToggle.
class ToggleButton : public Button {
public:
    using Button::Button;

    // The mark: a sprite above the other children, hidden.
    void CreateToggle(const std::string& name);
    bool Toggled() const { return toggled_; }
    // Callers that set it call RefreshToggle afterwards.
    void SetToggled(bool toggled) { toggled_ = toggled; }
    void RefreshToggle();
    const std::shared_ptr<tarvel2d::Sprite>& ToggleSprite() const { return toggleSprite_; }

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchOut(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;

private:
    std::shared_ptr<tarvel2d::Sprite> toggleSprite_;
    bool toggled_ = false;
};

} // namespace lumbrix
