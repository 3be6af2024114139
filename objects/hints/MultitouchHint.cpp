/*
 * Counts how many strong ropes within the default reach are linked, through each rope's link and
 * release events. It shows the hint when the count reaches two and fades it at double speed when
 * any rope lets go while the picture is visible.
 */
#include "objects/hints/MultitouchHint.h"

#include "engine/scene/Node.h"
#include "objects/ropes/StrongSnotBodyClip.h"

namespace lumbrix {

void MultitouchHint::Init() {
    FadeHint::Init();
    SetPendingShow(false);
    ropes_.clear();
    const tarvel2d::Action link = Handler(&MultitouchHint::OnSnotLink);
    const tarvel2d::Action release = Handler(&MultitouchHint::OnSnotRelease);
    for (const std::shared_ptr<StrongSnotBodyClip>& rope : FindAllUnder<StrongSnotBodyClip>(DefaultReach())) {
        Watched& watched = ropes_.emplace_back();
        watched.Rope = rope;
        watched.Linked.Listen<SnotBodyClip>(rope, &SnotBodyClip::Linked, link);
        watched.Released.Listen<SnotBodyClip>(rope, &SnotBodyClip::Released, release);
    }
    if (ropes_.empty())
        WarnNothingWithinReach("strong rope");
}

void MultitouchHint::OnSnotLink() {
    ++linkedCount_;
    // Equal to two, not at least two: a third link does not show the hint again.
    if (linkedCount_ == 2)
        Show();
}

void MultitouchHint::OnSnotRelease() {
    --linkedCount_;
    if (Clip() && Clip()->Visible() && !Hidden())
        HideHalfTime();
}

void MultitouchHint::Restart() {
    FadeHint::Restart();
    SetPendingShow(false);
}

} // namespace lumbrix
