#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "engine/util/LifeToken.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvel2d {
class ClickableLayer;
} // namespace tarvel2d

namespace lumbrix {

class Button;
class LumbrixGame;
class LumbrixLabel;
class RootShade;
class ToggleButton;

// The panel that slides in from the right edge while a level is paused: a shade over the level,
// the level number and best score, play on / menu / skip revealed one after another, and the
// sound and music switches. Hiding it slides it out and then resumes the level.
class PausePanel : public tarvel2d::Node {
public:
    // The level owns the panel as its child and outlives it.
    explicit PausePanel(LumbrixGame& game);
    ~PausePanel() override;

    // Once per level, after loading: the labels and whether skip is offered.
    void SetLevelIndex(int32_t file);
    void Show();
    void Hide();
    // The toggles follow the saved sound and music switches.
    void RefreshSoundButtons();

    // The shade keeps covering the level wherever the panel is.
    void SetPosition(tarvel2d::Vector2 v) override;

    bool Shown() const { return shown_; }
    // play, menu, then skip when offered.
    const std::vector<std::shared_ptr<Button>>& Buttons() const { return buttons_; }
    const std::shared_ptr<Button>& PlayButton() const { return play_; }
    const std::shared_ptr<Button>& MenuButton() const { return menu_; }
    const std::shared_ptr<Button>& SkipButton() const { return skip_; }
    const std::shared_ptr<ToggleButton>& SoundToggle() const { return soundToggle_; }
    const std::shared_ptr<ToggleButton>& MusicToggle() const { return musicToggle_; }
    const std::shared_ptr<LumbrixLabel>& LevelLabel() const { return levelLabel_; }
    const std::shared_ptr<LumbrixLabel>& ScoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<RootShade>& Shade() const { return shade_; }
    tarvel2d::Color PanelColor() const { return color_; }
    static tarvel2d::Color ColorOf(int32_t chapter);

private:
    void ProcessNextButton();
    void ShowButton(Button& button);
    void ShowMusic();
    void OnHide();
    void OnSoundClick();
    void OnMusicClick();
    // Runs the action on this panel after delay seconds of its own tweener, while it lives.
    void After(float delay, void (PausePanel::*step)());

    LumbrixGame& game_;
    tarvel2d::LifeToken alive_;
    tarvel2d::Vector2 rootSize_;
    tarvel2d::Color color_;
    std::shared_ptr<RootShade> shade_;
    std::shared_ptr<tarvel2d::ClickableLayer> buttonsLayer_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Button> play_;
    std::shared_ptr<Button> menu_;
    std::shared_ptr<Button> skip_;
    std::shared_ptr<ToggleButton> soundToggle_;
    std::shared_ptr<ToggleButton> musicToggle_;
    std::shared_ptr<LumbrixLabel> levelLabel_;
    std::shared_ptr<LumbrixLabel> scoreLabel_;
    std::size_t buttonIndex_ = 0;
    bool shown_ = false;
};

} // namespace lumbrix
