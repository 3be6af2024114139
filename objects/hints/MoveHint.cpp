#include "objects/hints/MoveHint.h"

#include "objects/ropes/SnotPoint.h"

namespace lumbrix {

void MoveHint::Update(float dt) {
    FadeHint::Update(dt);
    if (!released_.Active())
        GetPoint();
}

void MoveHint::GetPoint() {
    for (const std::shared_ptr<SnotPoint>& point : FindAllUnder<SnotPoint>(DefaultReach())) {
        if (point->Occupied()) {
            ropePoint_ = point;
            released_.Listen(point, &SnotPoint::Released, Handler(&MoveHint::OnUnuse));
            return;
        }
    }
    // Points free at load are searched again every frame; only an empty search is worth a warning.
    if (!searched_) {
        searched_ = true;
        if (FindAllUnder<SnotPoint>(DefaultReach()).empty())
            WarnNothingWithinReach("rope point");
    }
}

void MoveHint::OnUnuse() {
    if (used_)
        return;
    used_ = true;
    SetHidden(true);
    HideHalfTime();
}

void MoveHint::Restart() {
    FadeHint::Restart();
    used_ = false;
}

} // namespace lumbrix
