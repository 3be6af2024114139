/*
 * Hides the rope hint once any rope within reach links. The ropes are gathered at the first update
 * that moves time, and each gets its own link subscription. Restart clears the flag so that the
 * search and subscriptions are redone.
 */
#include "objects/hints/SnotLinkHint.h"

#include "objects/ropes/SnotBodyClip.h"

#include <cmath>

namespace lumbrix {

void SnotLinkHint::Update(float dt) {
    FadeHint::Update(dt);
    // An update with |dt| below 0.0001 does not trigger the search, so zero-length frames wait.
    if (std::fabs(dt) >= 0.0001f && !ropesFound_) {
        GetSnot();
        ropesFound_ = true;
    }
}

void SnotLinkHint::GetSnot() {
    // Starts from an empty list and no rope, so a repeat search after a restart keeps no stale
    // entries.
    links_.clear();
    rope_.reset();
    const tarvel2d::Action link = Handler(&SnotLinkHint::OnSnotLink);
    std::vector<std::shared_ptr<SnotBodyClip>> ropes = FindAllUnder<SnotBodyClip>(DefaultReach());
    for (const std::shared_ptr<SnotBodyClip>& rope : ropes)
        links_.emplace_back().Listen(rope, &SnotBodyClip::Linked, link);
    // Only the first rope is remembered; the release hint listens for that rope's release.
    if (!ropes.empty())
        rope_ = ropes.front();
    else if (!warned_) {
        warned_ = true;
        WarnNothingWithinReach("rope");
    }
}

void SnotLinkHint::OnSnotLink() {
    SetHidden(true);
    HideHalfTime();
}

void SnotLinkHint::Restart() {
    FadeHint::Restart();
    ropesFound_ = false;
}

} // namespace lumbrix
