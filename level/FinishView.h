#pragma once

#include "progress/LevelPosition.h"
#include "widgets/MovieStripesView.h"

#include "engine/util/Color.h"
#include "engine/util/LifeToken.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvel2d {
class ClickableLayer;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class Button;
class FakeHero;
struct FinishColours;
class LumbrixGame;
class LumbrixLabel;
class MenuPortal;
class ProgressLabel;

// The view laid over a finished level: stripes slide in, then over about three seconds the stars
// won, the level number, the energy and time bonuses and the total count up, a badge for a beaten
// record, and a small hero who pops out of a portal, looks at them and at the player, and smiles or
// blinks. Its buttons raise RestartEvent, MenuEvent and SkipEvent; after one click it takes no more.
class FinishView : public MovieStripesView {
public:
    static constexpr tarvel2d::Vector2 StarsCentre{100.0f, 120.0f};
    static constexpr tarvel2d::Vector2 PortalOffset{0.0f, 0.0f};
    static constexpr tarvel2d::Vector2 HeroOffset{-180.0f, -70.0f};
    // The result texts: their left edge, the middle of each one's row, and the tallest a text may
    // be, so that the rule fits between the time bonus and the total. The rule's frame hangs from
    // its row at the texts' left edge; its art draws the stroke in the middle of the gap.
    static constexpr float TextLeft = -30.0f;
    static constexpr float LevelRow = 46.0f;
    static constexpr float StarsBonusRow = 16.0f;
    static constexpr float TimeBonusRow = -12.0f;
    static constexpr float RuleRow = -26.0f;
    static constexpr float TotalRow = -50.0f;
    static constexpr float RowHeight = 26.0f;
    static constexpr float TextMargin = 24.0f;
    // The height of the record badge's middle, under the title's row.
    static constexpr float BadgeRow = 85.0f;

    // The level owns the view and outlives it.
    explicit FinishView(LumbrixGame& game);
    ~FinishView() override;

    // After the stripes (0.8 s) the reveal begins.
    void Show(const LevelPosition& position, int32_t stars, int32_t score, float seconds, bool improved);

    tarvel2d::EventSender<>& SkipEvent() { return skipEvent_; }

    bool Shown() const { return shown_; }
    const LevelPosition& ResultPosition() const { return position_; }
    int32_t ResultStars() const { return stars_; }
    int32_t ResultScore() const { return score_; }
    float ResultTime() const { return seconds_; }
    bool Improved() const { return improved_; }
    const std::shared_ptr<FakeHero>& Hero() const { return hero_; }
    const std::vector<std::shared_ptr<tarvel2d::Sprite>>& StarSprites() const { return stars_sprites_; }
    // restart, menu, then skip when offered; empty before the reveal.
    const std::vector<std::shared_ptr<Button>>& Buttons() const { return buttons_; }
    const std::shared_ptr<tarvel2d::Sprite>& ImprovedBadge() const { return badge_; }
    // The word on the badge; none before the badge shows.
    const std::shared_ptr<LumbrixLabel>& BadgeTextLabel() const { return badgeText_; }
    const std::shared_ptr<ProgressLabel>& StarsBonusLabel() const { return starsBonus_; }
    const std::shared_ptr<ProgressLabel>& TimeBonusLabel() const { return timeBonus_; }
    const std::shared_ptr<ProgressLabel>& TotalLabel() const { return total_; }
    const std::shared_ptr<LumbrixLabel>& TitleLabel() const { return title_; }
    const std::shared_ptr<LumbrixLabel>& LevelNumberLabel() const { return levelNumber_; }
    // The panel the results lie on; none before the reveal.
    const std::shared_ptr<tarvel2d::Sprite>& Panel() const { return background_; }
    const std::shared_ptr<tarvel2d::ClickableLayer>& ButtonsLayer() const { return buttonsLayer_; }
    // The light behind the small hero, under the panel; none before the reveal.
    const std::shared_ptr<tarvel2d::Sprite>& Highlight() const { return highlight_; }
    tarvel2d::Color ItemColor() const { return itemColor_; }
    // The texts' colour: the item colour made readable on the panel.
    tarvel2d::Color TextColor() const { return textColor_; }

private:
    // The reveal in the chapter's colours: the panel, the buttons and stars, the texts, the light and
    // portal the small hero comes out of, then the results one after another.
    void OnShow();
    void AddPanel(tarvel2d::Color colour);
    void AddButtons(const FinishColours& colours);
    void AddStars();
    void RevealButtons();
    // The title beside the stars and the level's number.
    void AddTitles();
    void AddHeroLight(tarvel2d::Color light);
    // The count-ups, the line, the record badge and where the hero looks, on the view's clock.
    void RevealResults();
    // Runs the step on this view after delay seconds of its own tweener, while it lives.
    void After(float delay, std::function<void()> step);
    void ShowItemWithButton(tarvel2d::Node& item);
    void BlinkItemWithButton(tarvel2d::Node& item);
    void ShowLevel();
    void ShowPortal();
    void ShowHero();
    // Shrinks the label, when it must, so that the text is at most width wide and, with a row above
    // 0, no taller than the row.
    void FitText(LumbrixLabel& label, const std::string& text, float width, float row) const;
    std::shared_ptr<ProgressLabel> CountUp(const std::string& format, int32_t target, float fontSize,
                                           tarvel2d::Vector2 at);
    void ShowLine();
    void ShowNewHighScore();
    void LookAt(const std::shared_ptr<tarvel2d::Node>& target);
    void LookAtPlayer();
    void Smile();
    void Blink();
    // The point of a node below this view in this view's coordinates.
    tarvel2d::Vector2 InViewCoordinates(const tarvel2d::Node& node) const;

    LumbrixGame& game_;
    tarvel2d::LifeToken alive_;
    tarvel2d::EventSender<> skipEvent_;
    tarvel2d::Vector2 centre_;
    tarvel2d::Color itemColor_;
    tarvel2d::Color textColor_;
    std::shared_ptr<tarvel2d::Sprite> background_;
    float textRight_ = 250.0f;
    float textLeftEdge_ = -250.0f;
    std::shared_ptr<FakeHero> hero_;
    std::shared_ptr<tarvel2d::Sprite> highlight_;
    std::shared_ptr<MenuPortal> portal_;
    std::shared_ptr<tarvel2d::ClickableLayer> buttonsLayer_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<tarvel2d::Sprite>> stars_sprites_;
    std::shared_ptr<LumbrixLabel> title_;
    std::shared_ptr<LumbrixLabel> levelNumber_;
    std::shared_ptr<ProgressLabel> starsBonus_;
    std::shared_ptr<ProgressLabel> timeBonus_;
    std::shared_ptr<ProgressLabel> total_;
    std::shared_ptr<tarvel2d::Sprite> badge_;
    std::shared_ptr<LumbrixLabel> badgeText_;
    float highlightOpacity_ = 0.4f;
    LevelPosition position_;
    int32_t stars_ = 0;
    int32_t score_ = 0;
    float seconds_ = 0.0f;
    bool improved_ = false;
    bool shown_ = false;
};

} // namespace lumbrix
