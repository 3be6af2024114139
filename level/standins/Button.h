#pragma once

#include "engine/scene/TouchSprite.h"
#include "engine/util/EventSender.h"

#include <memory>
#include <optional>
#include <string>

namespace tarvel2d {
class Sprite;
class Touch;
} // namespace tarvel2d

namespace lumbrix::standin {

// Stand-in for the game's button until the widgets are built: a touchable sprite of the background
// with the pressed overlay and the icon as children, its click (the touch-end event, with the click
// sound) and the hold-to-press that covered HUD buttons use. The clock-wipe reveal is not drawn; its
// progress and strength are kept for whoever asks.
class Button : public tarvel2d::TouchSprite {
public:
    // Sprites by content path ("menu/McButtonBackground"); the pressed overlay and icon may be absent.
    Button(const std::string& background, const std::optional<std::string>& pressed,
           const std::optional<std::string>& icon);

    float NormalScale() const { return normalScale_; }
    void SetNormalScale(float scale) { normalScale_ = scale; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // 0: a plain click; above 0 a touch must stay on the button this long (seconds).
    float HoldTime() const { return holdTime_; }
    void SetHoldTime(float seconds) { holdTime_ = seconds; }
    float HeldTime() const { return heldTime_; }
    // 0 without a hold touch, else what is left of the hold.
    float HoldRemaining() const;
    tarvel2d::Touch* HoldTouch() const { return holdTouch_; }
    bool IsPressed() const { return isPressed_; }
    bool HoldActive() const { return holdActive_; }
    const std::shared_ptr<tarvel2d::Sprite>& IconSprite() const { return icon_; }
    // Raised with the touch when a hold has lasted its full time, before the click.
    tarvel2d::EventSender<tarvel2d::Touch*>& HoldCompleted() { return holdCompleted_; }

    // A progress of 0 or less hides the reveal.
    void ShowHoldReveal(float progress, float alpha);
    float RevealProgress() const { return revealProgress_; }
    float RevealAlpha() const { return revealAlpha_; }

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchOut(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // Counts the hold; a finger that slides more than 15 units cancels it.
    void Update(float dt) override;

protected:
    void OnAddedToStage() override;

private:
    void HidePressed();
    void Click(tarvel2d::Touch& touch);

    std::shared_ptr<tarvel2d::Sprite> pressed_;
    std::shared_ptr<tarvel2d::Sprite> icon_;
    tarvel2d::EventSender<tarvel2d::Touch*> holdCompleted_;
    tarvel2d::Touch* holdTouch_ = nullptr;
    float normalScale_ = 1.0f;
    float holdTime_ = 0.0f;
    float heldTime_ = 0.0f;
    float currentHoldTime_ = 0.0f;
    float revealProgress_ = 0.0f;
    float revealAlpha_ = 1.0f;
    bool enabled_ = true;
    bool isPressed_ = false;
    bool holdActive_ = false;
};

} // namespace lumbrix::standin
