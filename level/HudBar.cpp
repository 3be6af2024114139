/*
 * Builds and drives the level's HUD. Create adds a clickable layer at layer 15 and a
 * CoveredButtons node at layer 0, then makes a pause button and a restart button; each is passed
 * through the CoveredButtons' Hold before it joins the layer. The restart button starts disabled
 * and dimmed. The refresh, hide and show methods record their state in flags first and stop there
 * if the button does not exist yet, so ShowRestartButton can later fade in to the opacity that
 * matches the last enabled state.
 */
#include "level/HudBar.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/TweenObject.h"
#include "level/CoveredButtons.h"
#include "level/LumbrixGame.h"
#include "widgets/Button.h"

namespace lumbrix {

using namespace tarvel2d;

namespace {

// 150 of 255 on the 0 to 1 opacity scale, about 0.59, is the dimmed look of a disabled button.
constexpr float DisabledButtonOpacity = 150.0f / 255.0f;

// The chapter's colour, the black chapter's blue lightened over the level.
Color HudColor(int32_t chapter) {
    const ChapterStyle& style = ChapterStyle::Of(chapter);
    return style.Black ? style.Colour * 2.0f : style.Colour;
}

// The release action is moved into a listener that ignores the touch arguments, so it runs on
// touch end rather than on touch begin.
std::shared_ptr<Button> MakeButton(const char* icon, Color color, Action onRelease) {
    auto button = std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed", icon);
    button->SetNormalScale(1.3f);
    button->SetScaleVec({1.3f, 1.3f});
    button->TouchEndEvent().AddListener(
        Callback<TouchArguments>([onRelease = std::move(onRelease)](TouchArguments) { onRelease(); }));
    button->SetColor(color);
    return button;
}

} // namespace

HudBar::HudBar(int32_t chapterIndex) : buttonsColor_(HudColor(chapterIndex)) {}

void HudBar::Create(LumbrixGame& level, Action onPause, Action onRestart) {
    layer_ = std::make_shared<ClickableLayer>();
    level.AddChild(layer_, 15);
    covered_ = std::make_shared<CoveredButtons>(level);
    level.AddChild(covered_, 0);

    pauseButton_ = MakeButton("menu/McPauseIcon", buttonsColor_, std::move(onPause));
    pauseButton_->SetPosition(LumbrixConfig::BackButtonPosition());
    layer_->AddChild(covered_->Hold(pauseButton_, "pause"), 0);

    restartButton_ = MakeButton("menu/McRestartIcon", buttonsColor_, std::move(onRestart));
    restartButton_->IconSprite()->SetScaleVec({0.6f, 0.6f});
    // The restart button sits 1.3 × 64 = 83.2 pixels left of the pause button; the 1.3 matches the
    // scale set in MakeButton.
    restartButton_->SetPosition(LumbrixConfig::BackButtonPosition() - Vector2(1.3f * 64.0f, 0.0f));
    // Restart begins unavailable, and the level turns it on later through RefreshRestartButton.
    restartButton_->SetEnabled(false);
    restartButton_->SetOpacityFloat(DisabledButtonOpacity);
    layer_->AddChild(covered_->Hold(restartButton_, "restart"), 0);
}

void HudBar::RefreshRestartButton(bool enabled) {
    // The flag is stored before the null check, so ShowRestartButton restores the right opacity
    // even when this ran before Create.
    restartEnabled_ = enabled;
    if (!restartButton_)
        return;
    restartButton_->SetEnabled(enabled);
    // The enabled state changes at once, and only the opacity takes a short 0.15 s fade to full or
    // dimmed.
    TweeningExtensions::FadeTo(*restartButton_, 0.15f, enabled ? 1.0f : DisabledButtonOpacity);
}

void HudBar::HideRestartButton() {
    // Hiding has no fade, and the button also stops taking touches.
    restartButtonHidden_ = true;
    if (!restartButton_)
        return;
    restartButton_->SetVisible(false);
    restartButton_->SetInteractionsEnabled(false);
}

void HudBar::ShowRestartButton() {
    restartButtonHidden_ = false;
    if (!restartButton_)
        return;
    restartButton_->SetVisible(true);
    restartButton_->SetInteractionsEnabled(true);
    // The button starts transparent, so it fades in over 0.3 s to the opacity that matches
    // restartEnabled_.
    restartButton_->SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(*restartButton_, 0.3f, restartEnabled_ ? 1.0f : DisabledButtonOpacity);
}

void HudBar::HideButton(const std::shared_ptr<Button>& button) {
    if (!button)
        return;
    button->SetEnabled(false);
    button->SetInteractionsEnabled(false);
    // Input is cut off immediately, and NodeValues::HideAction runs only once the 0.3 s fade to
    // transparent completes.
    TweeningExtensions::FadeTo(*button, 0.3f, 0.0f).OnComplete(NodeValues::HideAction);
}

} // namespace lumbrix
