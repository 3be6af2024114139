/*
 * A call that repeats the current state does nothing. Otherwise the running tween is cleaned and
 * the sprite is shown before it opens. When it closes, the sprite is hidden only at the end of the
 * 0.2 tween.
 */
#include "flow/menu/Tablo.h"

#include "engine/animation/NodeValues.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Maths.h"

namespace lumbrix {

void Tablo::SetOpen(bool open) {
    if (open == open_)
        return;
    open_ = open;
    GetTweener().Clean();
    if (open)
        SetVisible(true);
    tarvel2d::TweenObject& tween =
        GetTweener()
            .Start(0.2f)
            .Tween(tarvel2d::NodeValues::Scale, open ? 1.0f : 0.0f)
            .Tween(tarvel2d::NodeValues::Rotation, open ? 0.0f : tarvel2d::Maths::Pi / 2.0f);
    if (!open)
        tween.OnComplete(tarvel2d::NodeValues::HideAction);
}

} // namespace lumbrix
