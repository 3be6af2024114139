#pragma once

#include "objects/hints/HintSubscription.h"
#include "objects/hints/SnotLinkHint.h"

namespace lumbrix {

// Teaches letting a rope go: shown when a rope under it first links, faded when the first-found
// rope lets go.
class SnotReleaseHint : public SnotLinkHint {
public:
    using SnotLinkHint::SnotLinkHint;

    const char* KindName() const override { return "SnotReleaseHint"; }
    void Init() override;
    void Restart() override;

    bool LinkSeen() const { return linkSeen_; }
    const HintSubscription& ReleaseSubscription() const { return released_; }

protected:
    void OnSnotLink() override;

private:
    void OnSnotRelease();

    HintSubscription released_;
    bool linkSeen_ = false;
};

} // namespace lumbrix
