#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Color.h"
#include "engine/util/EventSender.h"
#include "engine/util/LifeToken.h"
#include "flow/menu/AccelerometerMenu.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tarvel2d {
struct TouchArguments;
class ClickableLayer;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class BackgroundChanger;
class Button;
class LevelsMenu;
class LumbrixLabel;
class NamesChanger;
class RootShade;
class PlanetsSpinner;
class ToggleButton;

// The screen between the splash and the levels: the chapters as planets on a carousel over
// cross-fading backgrounds, the chapter title, logo, score line and sound and music toggles.
// Choosing the centred planet zooms into its level grid; choosing a level raises LevelSelectEvent.
// Back from the grid returns to the planets; back on the planets ends the program.
class MainMenu : public AccelerometerMenu {
public:
    static constexpr tarvel2d::Color MenuBlue{26, 70, 99, 255};
    static constexpr tarvel2d::Color MenuGrey{150, 150, 150, 255};
    static constexpr tarvel2d::Color MenuViolet{128, 108, 141, 255};
    static constexpr tarvel2d::Color MenuGreen{191, 221, 0, 255};
    static const std::array<tarvel2d::Color, 7>& TextColors();
    static const std::array<tarvel2d::Color, 7>& GroundColors();
    // The seven backgrounds' content names, in chapter order.
    static constexpr int BackgroundCount = 7;
    static const std::array<const char*, BackgroundCount>& BackgroundNames();

    // The level chosen last in this run, -1 before any; a new menu opens on its chapter's grid.
    static int LastLevel() { return lastLevel_; }
    static void SetLastLevel(int file) { lastLevel_ = file; }

    using tarvel2d::Node::Dispose;

    MainMenu();
    // A menu built over several updates, so that no one frame pays for all of it: BuildStep builds
    // the next part, and the menu may be shown, updated or handed input only once it reports whole.
    struct Staged {};
    explicit MainMenu(Staged);
    ~MainMenu() override;

    // Builds the next few parts; true once the menu is whole (and from then on).
    bool BuildStep();
    bool Built() const { return piece_ >= PieceCount; }

    tarvel2d::EventSender<int>& LevelSelectEvent() { return levelSelectEvent_; }
    // After a chapter was finished: back to the planets, gliding to the chapter.
    void ShowChapter(int chapter);

    void Update(float dt) override;
    void OnChapterSelect(int chapter);
    void OnLevelSelect(int file);
    void OnBackKey();
    void OnLeftKey();
    void OnRightKey();
    void OnEnterKey();
    void OnBackClick();
    // Between the planets and the grid, either way: back does nothing then.
    bool InTransition() const;
    // In transition, or the carousel still gliding to its planet.
    bool Settling() const;

    int CurrentChapter() const { return currentChapter_; }
    bool LevelsShown() const { return levelsShown_; }
    bool LevelChosen() const { return levelChosen_; }
    bool PlanetsShown() const { return planetsShown_; }
    const std::shared_ptr<LevelsMenu>& GetLevelsMenu() const { return levelsMenu_; }
    const std::shared_ptr<PlanetsSpinner>& Spinner() const { return spinner_; }
    const std::shared_ptr<NamesChanger>& Names() const { return names_; }
    const BackgroundChanger& Changer() const { return *changer_; }
    const std::vector<std::shared_ptr<tarvel2d::Sprite>>& Backgrounds() const { return backgrounds_; }
    const std::shared_ptr<tarvel2d::Node>& BackgroundLayer() const { return backgroundLayer_; }
    const std::shared_ptr<tarvel2d::Node>& ForegroundLayer() const { return foregroundLayer_; }
    const std::shared_ptr<LumbrixLabel>& ScoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<Button>& BackButton() const { return backButton_; }
    const std::shared_ptr<ToggleButton>& SoundToggle() const { return soundToggle_; }
    const std::shared_ptr<ToggleButton>& MusicToggle() const { return musicToggle_; }
    const std::shared_ptr<RootShade>& Overlay() const { return overlay_; }
    tarvel2d::Vector2 NamesBase() const { return namesBase_; }
    tarvel2d::Vector2 RootSize() const { return rootSize_; }

    void RefreshScore();

protected:
    void Dispose(bool disposing) override;

private:
    // The parts of the build: a background each, the rest of the backgrounds, the rest of the menu.
    static constexpr int PieceCount = BackgroundCount + 2;
    void BuildPiece(int piece);
    // Whether the update's step ends after this part.
    static bool EndsStep(int piece);
    void AddBackground(const char* name);
    void FinishBackgrounds();
    void CreatePlanets();
    void FinishBuild();
    void CreateLabels();
    void CreateScore();
    void CreateButtons();
    void ApplyButtonProperties(Button& button);
    void RefreshSoundButtons();
    void OnSoundClick();
    void OnMusicClick();
    void AddKeyListeners();
    void RemoveKeyListeners();
    void HidePlanets();
    void ShowLevels();
    void OnLevelsShow();
    void CreateLevelsMenu();
    void HideLevels();
    void ShowPlanets();
    void ShowScore();
    void RemoveLevelsMenu();
    void RefreshPosition();
    void RefreshColors();
    // A callback that runs the member while the menu lives.
    tarvel2d::Action While(void (MainMenu::*member)());
    // The same for a touch event.
    tarvel2d::Callback<tarvel2d::TouchArguments> WhenTouched(void (MainMenu::*member)());

    static inline int lastLevel_ = -1;

    tarvel2d::LifeToken alive_;
    int currentChapter_ = 0;
    std::shared_ptr<LevelsMenu> levelsMenu_;
    tarvel2d::EventSender<int> levelSelectEvent_;
    std::shared_ptr<tarvel2d::Sprite> ground_;
    std::shared_ptr<tarvel2d::Sprite> logo_;
    std::vector<std::shared_ptr<tarvel2d::Sprite>> backgrounds_;
    std::shared_ptr<RootShade> overlay_;
    std::shared_ptr<LumbrixLabel> scoreLabel_;
    std::shared_ptr<tarvel2d::Sprite> energyIcon_;
    std::shared_ptr<tarvel2d::Node> backgroundLayer_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<ToggleButton> soundToggle_;
    std::shared_ptr<ToggleButton> musicToggle_;
    std::shared_ptr<tarvel2d::ClickableLayer> buttonsLayer_;
    std::shared_ptr<NamesChanger> names_;
    std::shared_ptr<tarvel2d::Node> foregroundLayer_;
    std::shared_ptr<PlanetsSpinner> spinner_;
    std::unique_ptr<BackgroundChanger> changer_;
    float parallaxWidth_ = 360.0f;
    float scoreTop_ = 20.0f;
    bool levelsShown_ = false;
    bool levelChosen_ = false;
    bool planetsShown_ = false;
    tarvel2d::Vector2 halfRoot_;
    tarvel2d::Vector2 rootSize_;
    tarvel2d::Vector2 namesBase_;
    tarvel2d::Action backAction_;
    tarvel2d::Action leftAction_;
    tarvel2d::Action rightAction_;
    tarvel2d::Action enterAction_;
    bool keysAdded_ = false;
    int piece_ = 0;
};

} // namespace lumbrix
