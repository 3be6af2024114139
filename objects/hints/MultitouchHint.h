#pragma once

#include "objects/hints/FadeHint.h"
#include "objects/hints/HintSubscription.h"

#include <memory>
#include <vector>

namespace lumbrix {

class StrongSnotBodyClip;

// Teaches holding with two strong ropes at once: shown when a second strong rope under the hint is
// linked while another holds, faded when one lets go.
class MultitouchHint : public FadeHint {
public:
    using FadeHint::FadeHint;

    const char* KindName() const override { return "MultitouchHint"; }
    // Finds the strong ropes and subscribes to their links and releases.
    void Init() override;
    bool HasToHide() const override { return false; }
    // The count is kept: it follows the ropes' own events, which a restart's releases send first.
    void Restart() override;

    int LinkedCount() const { return linkedCount_; }
    std::size_t RopeCount() const { return ropes_.size(); }

private:
    struct Watched {
        std::weak_ptr<StrongSnotBodyClip> Rope;
        HintSubscription Linked;
        HintSubscription Released;
    };

    void OnSnotLink();
    void OnSnotRelease();

    std::vector<Watched> ropes_;
    int linkedCount_ = 0;
};

} // namespace lumbrix
