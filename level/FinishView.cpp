/*
 * Builds and animates the level-complete panel over a striped view. Show records the result, and
 * after the view's show time OnShow lays out the panel, buttons, stars, texts, light and portal,
 * then schedules the reveal timeline. Every timed step runs through After, a delay tween on the
 * view's tweener whose callback is guarded by alive_, so steps still pending when the view is
 * destroyed are skipped. The text colour is the chapter colour adjusted for contrast against the
 * tinted panel art, and FitText shrinks each label to its room.
 */
#include "level/FinishView.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/text/TextLayout.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/Elastic.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Callback.h"
#include "engine/util/Log.h"
#include "engine/util/Maths.h"
#include "level/FakeHero.h"
#include "level/FakeHeroEye.h"
#include "level/LumbrixGame.h"
#include "level/MenuPortal.h"
#include "progress/UserData.h"
#include "widgets/Button.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"
#include "widgets/text/ProgressLabel.h"
#include "widgets/text/TextContrast.h"
#include "widgets/text/TextFormat.h"

#include <algorithm>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// The panel art's own colour, which the chapter's background colour tints: what the texts lie on.
constexpr Color FinishArtColour{42, 74, 122, 255};
// Against that colour: the title's lighter band then still gives 5 : 1.
constexpr float TitleContrast = 7.0f;
// The title's centre, left of the stars.
constexpr float TitleX = -154.0f;
// The least room between the title's text and the first star.
constexpr float TitleStarGap = 12.0f;
// The badge's word: dark brown on its gold, and the share of the badge it may take (the banner
// between the tails, inside its rim).
constexpr Color BadgeTextColour{58, 40, 20, 255};
constexpr float BadgeTextWidth = 0.6f;
constexpr float BadgeTextHeight = 0.58f;

} // namespace

FinishView::FinishView(LumbrixGame& game)
    : MovieStripesView(ChapterStyle::IsBlack(game.ChapterIndex()), true), game_(game) {
    const Vector2 root = LumbrixConfig::RootSize();
    centre_ = root / 2.0f;
    // Scaling by 1.1 around the origin and shifting by -0.05 of the root keeps the root's centre
    // still: for c = root/2, -0.05·root + 1.1·c = 0.5·root.
    SetScaleVec({1.1f, 1.1f});
    SetPosition(root * -0.05f);
    // Hidden until ShowHero, 0.8 s into the reveal.
    hero_ = FakeHero::ForChapter(game.ChapterIndex());
    hero_->SetVisible(false);
    AddChild(hero_, 1);
}

FinishView::~FinishView() {
    // Dropped in the destructor body, before the members go, so callbacks wrapped through alive_
    // no longer reach this view.
    alive_.Drop();
}

void FinishView::After(float delay, std::function<void()> step) {
    // The tween animates no values; its completion serves only as a timer for step.
    GetTweener().Start(delay).OnComplete(alive_.GuardHolding(this, [step = std::move(step)] { step(); }));
}

void FinishView::Show(const LevelPosition& position, int32_t stars, int32_t score, float seconds,
                      bool improved) {
    MovieStripesView::Show();
    // Stored before OnShow is scheduled, because its builders read stars_, position_ and the other
    // results.
    position_ = position;
    stars_ = stars;
    score_ = score;
    seconds_ = seconds;
    improved_ = improved;
    shown_ = true;
    Log::For("Lumbrix.Flow")
        .Info("LevelFinished", "Finished level {Level}: stars {Stars}, score {Score}", game_.LevelIndex(),
              stars, score);
    After(ShowTime(), [this] { OnShow(); });
}

Vector2 FinishView::InViewCoordinates(const Node& node) const {
    Vector2 point = node.Position();
    // Applies each ancestor's position and scale up to, but not including, this view, and ignores
    // rotation. For example, a node at (10, 0) in buttonsLayer_ at scale 1 comes out at centre_ +
    // (10, 0), which is in the hero's own frame because the hero is a child of this view.
    for (const Node* parent = node.Parent(); parent != nullptr && parent != this; parent = parent->Parent())
        point = parent->Position() + point * parent->ScaleVec();
    return point;
}

void FinishView::OnShow() {
    const FinishColours& colours = ChapterStyle::Of(game_.ChapterIndex()).Finish;
    itemColor_ = ChapterStyle::Of(game_.ChapterIndex()).Colour;
    highlightOpacity_ = colours.LightOpacity;
    // The chapter's hotspot colour, or the art's own colour when the chapter gives none.
    const Color hotspot = colours.Hotspot.value_or(hero_->Hotspot()->GetColor());

    // The chapter's colour, lightened or darkened as far as the panel needs for the texts to read,
    // with a margin for the title's band of the art, which is lighter than the rest of the panel.
    textColor_ = TextContrast::Readable(itemColor_, TextContrast::Tinted(FinishArtColour, colours.Panel),
                                        TitleContrast);

    // The order matters. AddPanel sets the text edges that titles and counters use, AddButtons
    // creates the layer that stars and texts go on, AddStars must come before AddTitles because
    // the title's width checks the first star, and RevealButtons needs buttons_ filled.
    AddPanel(colours.Panel);
    AddButtons(colours);
    AddStars();
    RevealButtons();
    AddTitles();
    AddHeroLight(colours.Light);
    hero_->Hotspot()->SetColor(hotspot);
    hero_->SetPosition(centre_ + HeroOffset + PortalOffset);
    RevealResults();
}

void FinishView::AddPanel(Color colour) {
    background_ = std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData("menu/McLevelComplete"));
    Sprite* background = background_.get();
    background->SetPosition(centre_);
    background->SetScaleVec({1.2f, 1.2f});
    // The texts end short of the panel's right edge, read from its art.
    textRight_ = (1.0f - background->Anchor().X) * background->Size().X * 1.2f - TextMargin;
    textLeftEdge_ = -background->Anchor().X * background->Size().X * 1.2f + TextMargin;
    background->SetColor(colour);
    background->SetOpacityFloat(0.0f);
    AddChild(background_, 0);
    TweeningExtensions::FadeTo(*background, 0.1f, 1.0f);
}

void FinishView::AddButtons(const FinishColours& colours) {
    buttonsLayer_ = std::make_shared<ClickableLayer>(0);
    buttonsLayer_->SetPosition(centre_);
    AddChild(buttonsLayer_, 0);
    // Buttons start hidden and are popped in by RevealButtons in the order they were added.
    auto addButton = [&](const std::string& icon, Vector2 at, EventSender<>* event) {
        std::shared_ptr<Button> button = Button::ButtonBigWithIcon(icon);
        button->SetPosition(at);
        button->SetColor(colours.Buttons);
        button->SetVisible(false);
        button->TouchEndEvent().AddListener(Callback<TouchArguments>(
            alive_.GuardHolding(this, [view = alive_.Watch(), this, event](TouchArguments) {
                event->SendEvent();
                if (view.Alive() && buttonsLayer_)
                    buttonsLayer_->SetInteractionsEnabled(false);
            })));
        buttonsLayer_->AddChild(button, 0);
        buttons_.push_back(button);
        return button;
    };
    addButton("menu/McRestartIcon", {-5.0f, -116.0f}, &restartEvent_);
    addButton("menu/McMenuIcon", {85.0f, -116.0f}, &menuEvent_);
    // Offered only when the level's position allows skipping; it is drawn at 1.2 and, for chapters
    // that ask, brighter.
    if (position_.SkipAvailable()) {
        std::shared_ptr<Button> skip = addButton("menu/McSkipIcon", {185.0f, -110.0f}, &skipEvent_);
        skip->SetNormalScale(1.2f);
        skip->SetScaleVec({1.2f, 1.2f});
        if (colours.LighterSkip)
            skip->SetColor(colours.Buttons * 1.2f);
    }
}

void FinishView::AddStars() {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    // There are always three stars: the first stars_ are lit and the rest dimmed to 70/255. With 2
    // stars, they pop in at 0, 0.1 and 0.2 s and the lit ones chime at 1.0 and 1.5 s, after their
    // pop-in (0.6 s at most) is over, so Blink reads their full scale.
    for (int i = 0; i < 3; ++i) {
        const bool won = i < stars_;
        auto star = std::make_shared<Sprite>(
            game.LoadSpriteData(won ? "menu/McEnergyBig" : "menu/McEnergyBigInactive"));
        star->SetOpacityFloat(won ? 1.0f : 70.0f / 255.0f);
        star->SetScaleVec({1.7f, 1.7f});
        star->SetVisible(false);
        // The x offsets are -100, 0 and 100 around StarsCentre.
        star->SetPosition(StarsCentre + Vector2(static_cast<float>(i - 1) * 100.0f, 0.0f));
        buttonsLayer_->AddChild(star, 0);
        stars_sprites_.push_back(star);
        // Weak, so a pending step never keeps a star alive or touches a removed one.
        std::weak_ptr<Sprite> weakStar = star;
        After(0.1f * static_cast<float>(i), [this, weakStar] {
            if (auto item = weakStar.lock())
                ShowItemWithButton(*item);
        });
        if (won) {
            After(1.0f + 0.5f * static_cast<float>(i), [this, weakStar] {
                if (auto item = weakStar.lock())
                    BlinkItemWithButton(*item);
            });
        }
    }
}

// After the stars, one after another.
void FinishView::RevealButtons() {
    // Restart, menu and, when present, skip appear at 0.2, 0.3 and 0.4 s.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        std::weak_ptr<Button> weakButton = buttons_[i];
        After(0.2f + 0.1f * static_cast<float>(i), [this, weakButton] {
            if (auto item = weakButton.lock())
                ShowItemWithButton(*item);
        });
    }
}

void FinishView::AddTitles() {
    title_ = LumbrixLabelUtil::CreateLabel(22.0f, "", true);
    title_->SetTextString(Messages::CompleteText(stars_));
    title_->SetPosition({TitleX, StarsCentre.Y});
    // Centred on its point: as wide as it can be without crossing the panel's left edge or coming
    // closer than a gap to the first star (a long word such as Russian's "Идеально!").
    float room = TitleX - textLeftEdge_;
    // room is a half-width because the title is centred. With the panel edge 80 left of TitleX and
    // the star's left edge 100 right of it, room = min(80, 88) = 80, so the width allowed is 160.
    if (!stars_sprites_.empty()) {
        const Sprite& first = *stars_sprites_.front();
        const float starLeft = first.Position().X - first.Anchor().X * first.Size().X * first.ScaleX();
        room = std::min(room, starLeft - TitleStarGap - TitleX);
    }
    // A row of 0 means only the width is limited.
    FitText(*title_, title_->Text(), 2.0f * room, 0.0f);
    title_->SetColor(textColor_);
    buttonsLayer_->AddChild(title_, 0);

    levelNumber_ = LumbrixLabelUtil::CreateLabel(18.0f, "", true);
    // Chapter and level are shown counting from 1.
    levelNumber_->SetTextString(Messages::LevelFormat().Apply({position_.Chapter + 1, position_.Level + 1}));
    FitText(*levelNumber_, levelNumber_->Text(), textRight_ - TextLeft, RowHeight);
    levelNumber_->SetPosition({TextLeft, LevelRow});
    levelNumber_->SetColor(textColor_);
    levelNumber_->SetAnchor({0.0f, 0.5f});
    // Faded in by ShowLevel at 0.5 s.
    levelNumber_->SetOpacityFloat(0.0f);
    buttonsLayer_->AddChild(levelNumber_, 0);
    After(0.5f, [this] { ShowLevel(); });
}

void FinishView::AddHeroLight(Color light) {
    highlight_ =
        std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData("menu/McHeroHighliteMenu"));
    highlight_->SetScaleVec({10.0f, 10.0f});
    highlight_->SetColor(light);
    // ShowHero reuses this stored opacity and restarts the fade from 0.
    highlight_->SetOpacityFloat(highlightOpacity_);
    highlight_->SetPosition(centre_ + HeroOffset);
    highlight_->SetVisible(false);
    // Under the panel: it lights the level around the view, not the texts' ground.
    AddChild(highlight_, -1);

    // Starts closed at scale 0. ShowPortal opens it toward 1 at 0.5 s, and ShowHero sets it back
    // to 0 with the lower speed 0.05 at 0.8 s. It is placed where the hero appears.
    portal_ = ParticleSystem::Make<MenuPortal>(centre_ + HeroOffset + PortalOffset, "common/McFinishPart");
    portal_->SetCurrentScale(0.0f);
    portal_->SetTargetScale(0.0f);
    portal_->SetScaleVec({2.0f, 2.0f});
    portal_->SetScaleSpeed(0.2f);
    portal_->SetVisible(false);
    AddChild(portal_, 0);
    After(0.5f, [this] { ShowPortal(); });
}

// Times are counted from OnShow: hero at 0.8, energy bonus 0.9, time bonus 1.3, rule 1.7, total
// 1.9. Without an improved score, the hero looks at the player at 2.5 and reacts at 3.0; with one,
// the badge comes at 2.6 and those two steps move to 3.2 and 3.7.
void FinishView::RevealResults() {
    After(0.8f, [this] { ShowHero(); });
    After(0.9f, [this] {
        // Each energy is worth 1000, so two stars count up to 2000.
        starsBonus_ = CountUp(Messages::EnergyBonusText(), stars_ * 1000, 15.0f, {TextLeft, StarsBonusRow});
    });
    After(1.3f, [this] {
        timeBonus_ = CountUp(Messages::TimeBonusText(), UserData::GetTimeBonus(seconds_), 15.0f,
                             {TextLeft, TimeBonusRow});
        if (stars_sprites_.size() > 1)
            LookAt(stars_sprites_[1]);
    });
    After(1.7f, [this] { ShowLine(); });
    After(1.9f, [this] { total_ = CountUp(Messages::TotalText(), score_, 18.0f, {TextLeft, TotalRow}); });
    // Runs after total_ exists at 1.9 s; LookAt ignores a null target anyway.
    After(2.0f, [this] { LookAt(total_); });
    // An improved score or all three stars earns a smile; otherwise the hero blinks.
    const bool happy = improved_ || stars_ == 3;
    if (improved_) {
        After(2.6f, [this] { ShowNewHighScore(); });
        After(2.7f, [this] { LookAt(badge_); });
    }
    const float lookAtPlayer = improved_ ? 3.2f : 2.5f;
    After(lookAtPlayer, [this] { LookAtPlayer(); });
    After(lookAtPlayer + 0.5f, [this, happy] {
        if (happy)
            Smile();
        else
            Blink();
    });
}

void FinishView::ShowItemWithButton(Node& item) {
    // The item's current scale and opacity are the targets, so a star's dim 70/255 survives the
    // pop-in: a 0.3 s fade and a 0.6 s elastic scale.
    const Vector2 scale = item.ScaleVec();
    const float opacity = item.OpacityFloat();
    item.SetScaleVec({0.0f, 0.0f});
    item.SetVisible(true);
    item.SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(item, 0.3f, opacity);
    item.GetTweener().Start(0.6f).Tween(NodeValues::ScaleVec, scale, EaseFunction(&Elastic::EaseOut));
}

void FinishView::BlinkItemWithButton(Node& item) {
    SoundManager::PlaySound("bell", 0.6f);
    // Grows to 1.2× in 0.15 s, then settles back on the scale read here.
    const Vector2 scale = item.ScaleVec();
    item.GetTweener()
        .StartSequence(0.15f)
        .Tween(NodeValues::ScaleVec, scale * 1.2f, EaseFunction(&Cubic::EaseOut))
        .Add(0.15f)
        .Tween(NodeValues::ScaleVec, scale, EaseFunction(&Elastic::EaseIn));
}

void FinishView::ShowLevel() {
    TweeningExtensions::FadeTo(*levelNumber_, 0.5f, 1.0f);
}

void FinishView::ShowPortal() {
    portal_->SetVisible(true);
    portal_->SetTargetScale(1.0f);
}

void FinishView::ShowHero() {
    hero_->SetVisible(true);
    hero_->SetScaleVec({0.0f, 0.0f});
    hero_->GetTweener().Start(0.3f).Tween(NodeValues::ScaleVec, Vector2(1.0f, 1.0f));
    // The portal closes, more slowly than it opened, as the hero arrives.
    portal_->SetTargetScale(0.0f);
    portal_->SetScaleSpeed(0.05f);
    highlight_->SetVisible(true);
    highlight_->SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(*highlight_, 0.2f, highlightOpacity_);
}

std::shared_ptr<ProgressLabel> FinishView::CountUp(const std::string& format, int32_t target, float fontSize,
                                                   Vector2 at) {
    auto label = std::make_shared<ProgressLabel>(fontSize);
    label->SetSizeFromText(true);
    label->SetFormat(format);
    label->SetSteps(15);
    label->SetTarget(target);
    label->SetTextString(TextFormat(format).Apply({0}));
    LumbrixLabelUtil::ProcessLabel(*label, true);
    // Sized from the final text with the target value, so the label never outgrows its row while
    // it counts up from 0 in 15 steps.
    FitText(*label, TextFormat(format).Apply({target}), textRight_ - TextLeft, RowHeight);
    label->SetAnchor({0.0f, 0.5f});
    label->SetColor(textColor_);
    label->SetPosition(at);
    label->SetOpacityFloat(0.0f);
    buttonsLayer_->AddChild(label, 0);
    TweeningExtensions::FadeTo(*label, 0.2f, 1.0f);
    return label;
}

void FinishView::FitText(LumbrixLabel& label, const std::string& text, float width, float row) const {
    std::vector<TextLine> lines;
    const Vector2 size = TextLayout::Build(text, label.Face(), label.EmSize(), label.LineHeight(),
                                           label.LineSpacing(), Label::Margin, lines);
    const float scale = label.ScaleX();
    // Empty text or no room leaves the scale as it is.
    if (size.X <= 0.0f || size.Y <= 0.0f || width <= 0.0f)
        return;
    // Within the panel, and no taller than its row, so the lines neither spill nor touch.
    float fit = std::min(1.0f, width / (size.X * scale));
    if (row > 0.0f)
        fit = std::min(fit, row * 0.95f / (size.Y * scale));
    label.SetScale(scale * fit);
}

void FinishView::ShowLine() {
    auto line = std::make_shared<MovieClip>(Tarvel2DGame::Instance()->LoadMovieClipData("menu/McTotalLine"));
    line->SetColor(textColor_);
    // Its frame's top left corner at the rule's row, where the texts start.
    line->SetPosition(
        {TextLeft + line->Anchor().X * line->Size().X, RuleRow - line->Anchor().Y * line->Size().Y});
    // Played once at double speed.
    line->SetSpeed(2.0f);
    line->SetRepeat(false);
    buttonsLayer_->AddChild(line, 0);
    line->GotoAndPlay(0.0f);
}

void FinishView::ShowNewHighScore() {
    badge_ = std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData("menu/McImprovedResult"));
    // The badge's art is a plain banner: its word is the player's language's, laid on its middle,
    // dark on the gold, and kept inside the banner between its tails.
    badgeText_ = LumbrixLabelUtil::CreateLabel(24.0f, "RECORD_BADGE", true);
    badgeText_->SetColor(BadgeTextColour);
    // Fitted against the badge's unscaled size, because the label is the badge's child and scales
    // with it.
    FitText(*badgeText_, badgeText_->Text(), badge_->Size().X * BadgeTextWidth, badge_->Size().Y * BadgeTextHeight);
    badge_->AddChild(badgeText_, 0);
    std::shared_ptr<LumbrixLabel> text = LumbrixLabelUtil::CreateMultilineLabel(20.0f, "IMPROVED_RESULT");
    text->SetAnchor({text->Anchor().X, 0.5f});
    text->SetLineSpacing(-10.0f);
    text->SetPosition({56.0f, -82.0f});
    // A tilt of about 10.8 degrees.
    text->SetRotation(0.06f * Maths::Pi);
    badge_->AddChild(text, 0);
    // On the panel, its left edge at the texts' margin, and just under the title's row.
    const float badgeScale = 0.85f;
    // With the anchor offset at the final 0.85 scale, the left edge lands at textLeftEdge_ once
    // the grow finishes. The badge spins in from -170 degrees over 0.4 s while it grows over 0.25
    // s.
    badge_->SetPosition({textLeftEdge_ + badge_->Anchor().X * badge_->Size().X * badgeScale, BadgeRow});
    badge_->SetScaleVec({0.0f, 0.0f});
    badge_->SetRotation(Maths::Radians(-170.0f));
    TweeningExtensions::ScaleTo(*badge_, 0.25f, badgeScale, EaseFunction(&Cubic::EaseIn));
    TweeningExtensions::RotateTo(*badge_, 0.4f, 0.0f, EaseFunction(&Cubic::EaseOut));
    buttonsLayer_->AddChild(badge_, 0);
}

void FinishView::LookAt(const std::shared_ptr<Node>& target) {
    if (target)
        hero_->SetViewTarget(InViewCoordinates(*target));
}

void FinishView::LookAtPlayer() {
    // The hero's own position gives a zero offset, so the eyeball returns to the centre.
    hero_->SetViewTarget(hero_->Position());
}

void FinishView::Smile() {
    SoundManager::PlaySound("laugh0", 0.8f);
    hero_->Eye()->Smile();
    // Each next blink waits 3 s plus four times a random draw. The chain goes on until the view is
    // destroyed, when After's guard ends it.
    After(3.0f + 4.0f * static_cast<float>(Maths::NextDouble()), [this] { Blink(); });
}

void FinishView::Blink() {
    hero_->Eye()->Blink();
    After(3.0f + 4.0f * static_cast<float>(Maths::NextDouble()), [this] { Blink(); });
}

} // namespace lumbrix
