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

namespace lumbrix {

class RadialSprite;

// A touchable sprite with a pressed overlay, an optional icon and a click sound. Its click is the
// touch-end event. With a hold time above 0 a touch must stay within 15 units of where it began
// for that long; the clock-wipe reveal shows how far a hold has come.
class Button : public tarvel2d::TouchSprite {
public:
    // Sprites by content path ("menu/McButtonBackground"); the pressed overlay and icon may be absent.
    Button(const std::string& background, const std::optional<std::string>& pressed,
           const std::optional<std::string>& icon);

    // The big button of the menus with that icon.
    static std::shared_ptr<Button> ButtonBigWithIcon(const std::string& icon);

    float NormalScale() const { return normalScale_; }
    void SetNormalScale(float scale) { normalScale_ = scale; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool HandlesTouch() const { return handlesTouch_; }
    void SetHandlesTouch(bool handles) { handlesTouch_ = handles; }
    // 0: a plain click; above 0 a touch must stay on the button this long (seconds).
    float HoldTime() const { return holdTime_; }
    void SetHoldTime(float seconds) { holdTime_ = seconds; }
    float HeldTime() const { return heldTime_; }
    // 0 without a hold touch, else what is left of the hold.
    float HoldRemaining() const;
    tarvel2d::Touch* HoldTouch() const { return holdTouch_; }
    bool IsPressed() const { return isPressed_; }
    bool HoldActive() const { return holdActive_; }
    const std::shared_ptr<tarvel2d::Sprite>& PressedSprite() const { return pressed_; }
    const std::shared_ptr<tarvel2d::Sprite>& IconSprite() const { return icon_; }
    // Raised with the touch when a hold has lasted its full time, before the click.
    tarvel2d::EventSender<tarvel2d::Touch*>& HoldCompleted() { return holdCompleted_; }

    // A progress of 0 or less hides the reveal; the reveal is made on the first positive progress.
    void ShowHoldReveal(float progress, float alpha);
    const std::shared_ptr<tarvel2d::Node>& Reveal() const { return reveal_; }
    const std::shared_ptr<RadialSprite>& RevealBackground() const { return revealBackground_; }
    const std::shared_ptr<RadialSprite>& RevealPressed() const { return revealPressed_; }
    const std::shared_ptr<RadialSprite>& RevealIcon() const { return revealIcon_; }

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchOut(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    // Counts the hold; a finger that slides more than 15 units cancels it.
    void Update(float dt) override;
    // Ends the pressed look; the return to rest follows 0.2 s later unless pressed again.
    void HidePressed();

protected:
    void OnAddedToStage() override;

private:
    void CreateReveal();
    void Click(tarvel2d::Touch& touch);

    std::string backgroundName_;
    std::optional<std::string> pressedName_;
    std::optional<std::string> iconName_;
    std::shared_ptr<tarvel2d::Sprite> pressed_;
    std::shared_ptr<tarvel2d::Sprite> icon_;
    std::shared_ptr<tarvel2d::Node> reveal_;
    std::shared_ptr<RadialSprite> revealBackground_;
    std::shared_ptr<RadialSprite> revealPressed_;
    std::shared_ptr<RadialSprite> revealIcon_;
    tarvel2d::EventSender<tarvel2d::Touch*> holdCompleted_;
    tarvel2d::Touch* holdTouch_ = nullptr;
    float normalScale_ = 1.0f;
    float holdTime_ = 0.0f;
    float heldTime_ = 0.0f;
    float currentHoldTime_ = 0.0f;
    bool handlesTouch_ = false;
    bool enabled_ = true;
    bool isPressed_ = false;
    bool holdActive_ = false;
};

} // namespace lumbrix
