#include "objects/hints/MoveHint.h"

#include "objects/ropes/SnotPoint.h"

namespace lumbrix {

void MoveHint::Update(float dt) {
    FadeHint::Update(dt);
    if (!released_.Active())
        GetPoint();
    if (!used_ && StartCarried())
        OnUnuse();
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

bool MoveHint::StartCarried() {
    if (!pointsTaken_) {
        pointsTaken_ = true;
        points_.clear();
        for (const std::shared_ptr<SnotPoint>& point : FindAllUnder<SnotPoint>(DefaultReach()))
            points_.push_back({point, point->Occupied()});
        return false;
    }
    for (const Watched& watched : points_)
        if (const std::shared_ptr<SnotPoint> point = watched.Point.lock(); point && point->Occupied() != watched.Occupied)
            return true;
    return false;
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
    // The ropes go back to their points within the restart's frame, which is no carry: the points
    // and their states are taken anew in the next frame.
    released_.Cancel();
    ropePoint_.reset();
    pointsTaken_ = false;
}

} // namespace lumbrix
