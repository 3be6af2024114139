/*
 * The pause panel of a level: it waits off screen to the right and, on Show, slides in over a
 * shade that darkens the level, then reveals its play, menu and skip buttons one after another and
 * finally the sound and music toggles. Hide slides it back out and unpauses the game once the
 * slide ends. SetLevelIndex fills the level and best-score labels and may take skip out of the
 * button list, so it belongs before the first Show. Every delayed step and every button handler
 * runs through the alive_ token, which the destructor drops.
 */
#include "level/PausePanel.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/Elastic.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Callback.h"
#include "level/LumbrixGame.h"
#include "progress/LevelNumbers.h"
#include "progress/LevelPosition.h"
#include "progress/LevelTable.h"
#include "progress/UserData.h"
#include "widgets/Button.h"
#include "widgets/RootShade.h"
#include "widgets/ToggleButton.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"
#include "widgets/text/TextContrast.h"
#include "widgets/text/TextFormat.h"

#include <algorithm>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// A toggle on the panel's button art with the disabled icon as its toggle sprite; the constructor
// later makes that sprite keep its own colour.
std::shared_ptr<ToggleButton> MakePanelToggle(const std::string& icon) {
    auto toggle = std::make_shared<ToggleButton>("menu/McButtonBackground", "menu/McButtonPressed", icon);
    toggle->CreateToggle("menu/McDisabledIcon");
    return toggle;
}

// The panel art's own colour, which the chapter colour tints: what the labels lie on.
constexpr Color PauseArtColour{42, 58, 90, 255};

// Empty labels; SetLevelIndex gives them their text.
std::shared_ptr<LumbrixLabel> MakePanelLabel() {
    return LumbrixLabelUtil::CreateLabel(15.0f, "", true);
}

} // namespace

// Black-style chapters use their colour times 1.5; every other chapter uses its colour unchanged.
Color PausePanel::ColorOf(int32_t chapter) {
    const ChapterStyle& style = ChapterStyle::Of(chapter);
    return style.Black ? style.Colour * 1.5f : style.Colour;
}

PausePanel::PausePanel(LumbrixGame& game) : game_(game) {
    Tarvel2DGame& engine = *Tarvel2DGame::Instance();
    rootSize_ = LumbrixConfig::RootSize();
    color_ = ColorOf(game.ChapterIndex());
    // The shade darkens the whole level while the panel slides: it stays put on the screen.
    shade_ = std::make_shared<RootShade>(Color(0, 0, 0), rootSize_);
    shade_->SetOpacityFloat(0.0f);
    AddChild(shade_, 0);
    // Hidden position: 300 units past the root's right edge. Show moves the panel to 10 units past
    // it and Hide moves it back, so a root 1024 wide gives x 1324 hidden and 1034 shown.
    SetPosition({rootSize_.X + 300.0f, 0.0f});

    auto background = std::make_shared<Sprite>(engine.LoadSpriteData("menu/McRightPanelBackground"));
    const Vector2 size = background->Size();
    // Takes the larger of two scales: the one that makes the art 1.4 times the root height plus
    // 10, and the one that makes it 358 wide. For a root 768 high and art 512 by 1024, that is
    // max(778 × 1.4 / 1024 ≈ 1.064, 358 / 512 ≈ 0.699) ≈ 1.064.
    const float scale = std::max((rootSize_.Y + 10.0f) * 1.4f / size.Y, 358.0f / size.X);
    // Held by its bottom-right corner: it spans 358 units left of that and rises over the screen.
    background->SetAnchor({1.0f, 1.0f});
    background->SetScaleVec({scale, scale});
    // The art is anchored at its right edge, so x = width × scale − 358 puts its left edge 358
    // units left of the panel's origin. In the example above, 512 × 1.064 − 358 ≈ 186.6.
    background->SetPosition({size.X * scale - 358.0f, -0.2f * size.Y});
    background->SetColor(color_);
    AddChild(background, 0);

    buttonsLayer_ = std::make_shared<ClickableLayer>(0);
    AddChild(buttonsLayer_, 0);
    // Negative x places the buttons left of the panel origin, over the 358-wide art. Play sits at
    // the middle, and menu and skip sit 60 units to either side of it.
    const float middle = rootSize_.Y / 2.0f;
    play_ = Button::ButtonBigWithIcon("menu/McPlayIcon");
    play_->SetPosition({-306.0f, middle});
    menu_ = Button::ButtonBigWithIcon("menu/McMenuIcon");
    menu_->SetPosition({-156.0f, middle + 60.0f});
    skip_ = Button::ButtonBigWithIcon("menu/McSkipIcon");
    skip_->SetPosition({-156.0f, middle - 60.0f});
    // NormalScale is the size ShowButton grows each button to from 0.
    for (const auto& button : {play_, menu_, skip_}) {
        button->SetColor(color_);
        button->SetNormalScale(1.2f);
        button->SetScaleVec({1.2f, 1.2f});
        buttonsLayer_->AddChild(button, 0);
    }
    soundToggle_ = MakePanelToggle("menu/McSoundIcon");
    soundToggle_->SetPosition({-216.0f, middle + 240.0f});
    musicToggle_ = MakePanelToggle("menu/McMusicIcon");
    musicToggle_->SetPosition({-96.0f, middle + 240.0f});
    // The toggles stay hidden until ShowMusic, after the last button.
    for (const auto& toggle : {soundToggle_, musicToggle_}) {
        toggle->SetColor(color_);
        toggle->SetNormalScale(1.4f);
        toggle->SetScaleVec({1.4f, 1.4f});
        toggle->ToggleSprite()->SetIgnoreParentColor(true);
        toggle->SetVisible(false);
        buttonsLayer_->AddChild(toggle, 0);
    }

    // The panel dies with the level; its buttons hold only a token of it.
    auto onClick = [this](void (PausePanel::*handler)()) {
        return Callback<TouchArguments>(
            alive_.GuardHolding(this, [this, handler](TouchArguments) { (this->*handler)(); }));
    };
    play_->TouchEndEvent().AddListener(onClick(&PausePanel::Hide));
    menu_->TouchEndEvent().AddListener(
        Callback<TouchArguments>(alive_.Guard([this](TouchArguments) { game_.Back(); })));
    skip_->TouchEndEvent().AddListener(
        Callback<TouchArguments>(alive_.Guard([this](TouchArguments) { game_.Skip(); })));
    soundToggle_->TouchEndEvent().AddListener(onClick(&PausePanel::OnSoundClick));
    musicToggle_->TouchEndEvent().AddListener(onClick(&PausePanel::OnMusicClick));

    // Before the toggles are ever shown, they match the saved settings.
    RefreshSoundButtons();
    // The order of this list is the order ProcessNextButton reveals the buttons. If SetLevelIndex
    // later removes skip, skip stays hidden, because the loop below has already hidden it.
    buttons_ = {play_, menu_, skip_};

    scoreLabel_ = MakePanelLabel();
    scoreLabel_->SetPosition({-160.0f, 30.0f});
    levelLabel_ = MakePanelLabel();
    levelLabel_->SetPosition({-160.0f, 70.0f});
    for (const auto& label : {scoreLabel_, levelLabel_}) {
        // TextContrast::Readable starts from half the chapter colour and makes it readable against
        // the art colour as tinted by the chapter colour.
        label->SetColor(TextContrast::Readable(color_ * 0.5f, TextContrast::Tinted(PauseArtColour, color_), 5.0f));
        label->SetOpacityFloat(0.0f);
        label->SetVisible(false);
        AddChild(label, 0);
    }

    SetVisible(false);
    for (const auto& button : buttons_)
        button->SetVisible(false);
}

PausePanel::~PausePanel() {
    // Dropped first, so pending tweens and button listeners find the panel gone.
    alive_.Drop();
}

// The shade follows every move of the panel; shade_ is null only until the constructor makes it.
void PausePanel::SetPosition(Vector2 v) {
    Node::SetPosition(v);
    if (shade_)
        shade_->Follow(v);
}

// A toggle changes and refreshes only when its state differs from the saved setting. Toggled means
// disabled.
void PausePanel::RefreshSoundButtons() {
    const UserData& progress = UserData::Instance();
    if (soundToggle_->Toggled() != progress.SoundDisabled()) {
        soundToggle_->SetToggled(progress.SoundDisabled());
        soundToggle_->RefreshToggle();
    }
    if (musicToggle_->Toggled() != progress.MusicDisabled()) {
        musicToggle_->SetToggled(progress.MusicDisabled());
        musicToggle_->RefreshToggle();
    }
}

void PausePanel::SetLevelIndex(int32_t file) {
    auto dropSkip = [this] { std::erase(buttons_, skip_); };
    // The final level, and files that are neither a place of the table nor a sample (test levels a
    // harness plays), have no number to show and no level to skip to.
    if (file == LevelTable::FinalLevelFile || !LevelNumbers::ChapterOf(file)) {
        levelLabel_->SetVisible(false);
        scoreLabel_->SetVisible(false);
        dropSkip();
        return;
    }
    // Sample levels name their place themselves and have no saved record.
    const bool sample = LevelNumbers::IsSample(file);
    const LevelPosition position =
        sample ? LevelNumbers::SamplePosition(file) : LevelTable::GetLevelPosition(file);
    const std::optional<LevelData> record =
        sample ? std::nullopt : UserData::Instance().GetLevelData(position.GlobalPosition());
    // Skip is dropped on the last chapter's level 19 (shown as 20) while it has no saved record;
    // samples never have one. Everywhere else, SkipAvailable decides.
    if (position.Chapter == Chapters::Last && position.Level == 19 && !record)
        dropSkip();
    else if (!position.SkipAvailable())
        dropSkip();
    // The numbers shown are 1-based: chapter 0, level 4 shows as 1 and 5.
    levelLabel_->SetTextString(Messages::LevelFormat().Apply({position.Chapter + 1, position.Level + 1}));
    const TextFormat best(Messages::BestScoreText());
    // The best score comes from the saved record, or 0 for samples and unplayed levels.
    scoreLabel_->SetTextString(scoreLabel_->Text() + best.Apply({record ? record->Score : 0}));
}

// An empty tween lasting delay seconds whose completion runs the step while the panel lives.
void PausePanel::After(float delay, void (PausePanel::*step)()) {
    GetTweener().Start(delay).OnComplete(alive_.GuardHolding(this, [this, step] { (this->*step)(); }));
}

// A second Show while shown does nothing. The shade restarts from 0 and fades to 0.35 while the
// panel slides in over 0.35 s. The button cascade starts after 0.15 s.
void PausePanel::Show() {
    if (shown_)
        return;
    shown_ = true;
    SetVisible(true);
    shade_->GetTweener().Clean();
    shade_->SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(*shade_, 0.35f, 0.35f);
    GetTweener().Start(0.35f).Tween(NodeValues::Position, Vector2(rootSize_.X + 10.0f, 0.0f),
                                    EaseFunction(&Cubic::EaseOut));
    buttonIndex_ = 0;
    After(0.15f, &PausePanel::ProcessNextButton);
    for (const auto& label : {levelLabel_, scoreLabel_}) {
        label->SetVisible(true);
        TweeningExtensions::FadeTo(*label, 0.35f, 1.0f);
    }
    soundToggle_->SetVisible(false);
    musicToggle_->SetVisible(false);
}

// With three buttons: play at 0.15 s, menu at 0.25 s, skip at 0.35 s, and the toggles at 0.45 s.
// Without skip, the toggles come at 0.35 s. With an empty list, nothing is shown and ShowMusic
// follows.
void PausePanel::ProcessNextButton() {
    if (buttonIndex_ < buttons_.size())
        ShowButton(*buttons_[buttonIndex_]);
    ++buttonIndex_;
    After(0.1f, buttonIndex_ < buttons_.size() ? &PausePanel::ProcessNextButton : &PausePanel::ShowMusic);
}

// Grows the button from 0 to its normal scale with an elastic ease over 0.5 s while fading it in
// over 0.3 s.
void PausePanel::ShowButton(Button& button) {
    button.SetScaleVec({0.0f, 0.0f});
    button.SetVisible(true);
    TweeningExtensions::FadeTo(button, 0.3f, 1.0f);
    TweeningExtensions::ScaleTo(button, 0.5f, button.NormalScale(), EaseFunction(&Elastic::EaseOut));
}

void PausePanel::ShowMusic() {
    ShowButton(*musicToggle_);
    ShowButton(*soundToggle_);
}

// The game stays paused through the 0.5 s slide out; it is unpaused only when OnHide runs at the
// end.
void PausePanel::Hide() {
    if (!shown_)
        return;
    shown_ = false;
    TweeningExtensions::FadeTo(*shade_, 0.35f, 0.0f);
    GetTweener()
        .Start(0.5f)
        .Tween(NodeValues::Position, Vector2(rootSize_.X + 300.0f, 0.0f), EaseFunction(&Cubic::EaseIn))
        .OnComplete(alive_.GuardHolding(this, [this] { OnHide(); }));
}

// Label opacity goes back to 0 so the next Show can fade the labels in again.
void PausePanel::OnHide() {
    game_.SetPaused(false);
    SetVisible(false);
    for (const auto& button : buttons_)
        button->SetVisible(false);
    for (const auto& label : {levelLabel_, scoreLabel_}) {
        label->SetVisible(false);
        label->SetOpacityFloat(0.0f);
    }
}

// Reads the toggle's state as "sound off", saves it and gives the sound manager the opposite.
void PausePanel::OnSoundClick() {
    const bool off = soundToggle_->Toggled();
    UserData::Instance().SetSoundDisabled(off);
    SoundManager::SetSoundEnabled(!off);
}

// The same for music.
void PausePanel::OnMusicClick() {
    const bool off = musicToggle_->Toggled();
    UserData::Instance().SetMusicDisabled(off);
    SoundManager::SetMusicEnabled(!off);
}

} // namespace lumbrix
