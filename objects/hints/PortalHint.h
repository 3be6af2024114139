#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>

namespace lumbrix {

class TeleportBodyClip;

// Teaches the teleport: shown on the timer, faded when the teleport under the hint is used. A
// restart looks for the teleport again and subscribes anew, the old handler removed first.
class PortalHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "PortalHint"; }
    // Subscribes through Restart, as every restart does.
    void Init() override;
    bool HasToHide() const override { return false; }
    void Restart() override;

    std::shared_ptr<TeleportBodyClip> Teleport() const { return teleport_.lock(); }
    const HintSubscription& UsedSubscription() const { return used_; }

protected:
    virtual void OnPortalUse();
    // Ends the subscription to the teleport's use.
    void StopListening() { used_.Cancel(); }

private:
    void Subscribe();

    std::weak_ptr<TeleportBodyClip> teleport_;
    HintSubscription used_;
    bool warned_ = false;
};

} // namespace lumbrix
