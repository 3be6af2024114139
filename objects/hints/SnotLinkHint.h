#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>
#include <vector>

namespace lumbrix {

class SnotBodyClip;

// Teaches linking a rope: shown on the timer, gone for good when any rope under it links. The
// ropes are found at the first update that moves time, and again after each restart, the old
// handlers removed first.
class SnotLinkHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "SnotLinkHint"; }
    bool HasToHide() const override { return false; }
    void Update(float dt) override;
    void Restart() override;

    bool RopesFound() const { return ropesFound_; }
    // The first rope found under the hint.
    std::shared_ptr<SnotBodyClip> Rope() const { return rope_.lock(); }
    std::size_t SubscribedRopes() const { return links_.size(); }

protected:
    virtual void OnSnotLink();
    void SetRopesFound(bool found) { ropesFound_ = found; }

private:
    void GetSnot();

    std::vector<HintSubscription> links_;
    std::weak_ptr<SnotBodyClip> rope_;
    bool ropesFound_ = false;
    bool warned_ = false;
};

} // namespace lumbrix
