/*
 * Hit-tests a touch against a circle of Radius around the target's origin, in the target's local
 * space. A target that is gone or off stage never accepts or keeps a touch, and a disabled or
 * hidden one cannot click.
 */
#include "flow/menu/RadiusClickListener.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace lumbrix {

bool RadiusClickListener::SpriteContainsPoint(tarvel2d::Touch& touch) const {
    std::shared_ptr<tarvel2d::Node> target = Target.lock();
    if (!target || target->Root() == nullptr)
        return false;
    return target->GlobalToLocal(touch.Position(), true).Length() < Radius;
}

bool RadiusClickListener::KeepsAfterMove(tarvel2d::Touch& touch, tarvel2d::Vector2 start) {
    if (!SpriteContainsPoint(touch))
        return false;
    return !CheckMove || ClickListener::KeepsAfterMove(touch, start);
}

bool RadiusClickListener::MayClick() const {
    std::shared_ptr<tarvel2d::Node> target = Target.lock();
    return Enabled && target && target->RootVisible();
}

} // namespace lumbrix
