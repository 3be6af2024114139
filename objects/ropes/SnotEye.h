#pragma once

#include "world/LumbrixBodyClip.h"
#include "world/capabilities/IClickable.h"

#include <memory>

namespace lumbrix {

class SnotBodyClip;

// The clickable start of a rope, on its start body: a tap lets the joined object go.
class SnotEye : public LumbrixBodyClip, public IClickable {
public:
    SnotEye(LevelBuilderBase* builder, b2Body* body, const std::shared_ptr<SnotBodyClip>& rope);

    // -10 while the rope is free, 1 while it is joined.
    int32_t Priority(tarvel2d::Vector2 point) override;
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override { CheckDistance(touch, true); }
    void TouchEnd(tarvel2d::Touch& touch) override;

    std::shared_ptr<SnotBodyClip> Rope() const { return rope_.lock(); }
    bool Pressed() const { return pressed_; }

    // The most a finger may slide from the eye and still tap it, physics units (55 pixels).
    static constexpr float TapReach = 1.8333334f;

protected:
    // A finger slid beyond the tap reach gives up the press and, while it is still down (handBack),
    // goes back to the level as a free touch.
    virtual void CheckDistance(tarvel2d::Touch& touch, bool handBack);
    // From the touch to the eye's body, physics units.
    float DistanceTo(const tarvel2d::Touch& touch) const;
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    std::weak_ptr<SnotBodyClip> rope_;
    bool pressed_ = false;
};

} // namespace lumbrix
