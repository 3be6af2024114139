#pragma once

#include "content/LumbrixBodyClip.h"
#include "level/capabilities/IVectorPositionProvider.h"

namespace lumbrix::standin {

// Stand-in for the hero. Registered under its class name until the real class takes its place. It
// registers with its running level (the level's hero and a target for eyes) once made, and keeps the
// flag the level sets when it is being left.
class HeroBodyClip : public LumbrixBodyClip, public IVectorPositionProvider {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // The factory calls it once the hero is made and shared.
    void Register();

    tarvel2d::Vector2 PositionVec() const override { return LumbrixBodyClip::PositionVec(); }
    // Set by the level's hard restart, back and skip.
    bool Leaving() const { return leaving_; }
    void SetLeaving(bool leaving) { leaving_ = leaving; }
    // The stand-in never walks into the exit.
    bool MovingToTarget() const { return false; }
    bool LevelCompleted() const { return false; }

private:
    bool leaving_ = false;
};

} // namespace lumbrix::standin
