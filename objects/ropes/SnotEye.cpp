/*
 * Turns a tap on a rope's start into a release. TouchBegan marks the eye pressed, a move beyond
 * TapReach drops the press, and TouchEnd releases the rope only if the press is still there. The
 * rope is held weakly, so each step checks that it still exists.
 */
#include "objects/ropes/SnotEye.h"

#include "world/LevelScene.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotBodyClip.h"
#include "world/scene/LevelTouches.h"

#include <box2d/b2_body.h>

namespace lumbrix {

SnotEye::SnotEye(LevelBuilderBase* builder, b2Body* body, const std::shared_ptr<SnotBodyClip>& rope)
    : LumbrixBodyClip(builder, body, nullptr, nullptr), rope_(rope) {}

int32_t SnotEye::Priority(tarvel2d::Vector2 point) {
    std::shared_ptr<SnotBodyClip> rope = Rope();
    // While the rope is joined, the eye ranks 1; while it is free, it ranks -10.
    return rope && rope->Joined() ? 1 : -10;
}

bool SnotEye::TouchBegan(tarvel2d::Touch& touch) {
    pressed_ = true;
    return true;
}

float SnotEye::DistanceTo(const tarvel2d::Touch& touch) const {
    std::shared_ptr<SnotBodyClip> rope = Rope();
    // With no rope or no body, the distance is 0, so the press is kept.
    if (!rope || Body() == nullptr)
        return 0.0f;
    return (rope->TouchPoint(touch) - ToVector2(Body()->GetPosition())).Length();
}

void SnotEye::CheckDistance(tarvel2d::Touch& touch, bool handBack) {
    // A finger 2.0 away is beyond the reach of 1.8333334 and drops the press; a finger 1.5 away
    // keeps it.
    if (pressed_ && DistanceTo(touch) > TapReach) {
        pressed_ = false;
        if (handBack)
            Game().Touches().FreeTouch(touch);
    }
}

void SnotEye::TouchEnd(tarvel2d::Touch& touch) {
    // An ending touch is not handed back: the level is letting go of it.
    CheckDistance(touch, false);
    // Because the distance was checked first, a finger lifted outside the reach does not release
    // the rope.
    if (pressed_) {
        if (std::shared_ptr<SnotBodyClip> rope = Rope())
            rope->ReleaseSnot();
    }
    pressed_ = false;
}

} // namespace lumbrix
