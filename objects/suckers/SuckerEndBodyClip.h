#pragma once

#include "world/LumbrixBodyClip.h"
#include "world/capabilities/IClickable.h"

#include <memory>

namespace lumbrix {

class SuckerBodyClip;

// The object on a stuck sucker's end body. A touch on it drags its sucker's end, and with a higher
// priority than the base's, a touch near both goes to the end first. No view, no settings.
class SuckerEndBodyClip : public LumbrixBodyClip, public IClickable {
public:
    SuckerEndBodyClip(LevelBuilderBase* builder, b2Body* body, const std::shared_ptr<SuckerBodyClip>& sucker);

    // IClickable; the touch distance is the base one, from the end body.
    int32_t Priority(tarvel2d::Vector2) override { return 1; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch&) override {}
    void TouchEnd(tarvel2d::Touch& touch) override;

    tarvel2d::Touch* Touch() const { return touch_; }
    // None once the sucker is gone.
    std::shared_ptr<SuckerBodyClip> Sucker() const { return sucker_.lock(); }

private:
    // The sucker owns its end: a weak link back.
    std::weak_ptr<SuckerBodyClip> sucker_;
    tarvel2d::Touch* touch_ = nullptr;
};

} // namespace lumbrix
