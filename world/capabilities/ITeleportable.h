#pragma once

namespace lumbrix {

class BodyClip;

// What a teleport moves.
class ITeleportable {
public:
    virtual ~ITeleportable() = default;

    // Whether ropes may join the object.
    virtual void SetSnotEnabled(bool enabled) = 0;
    // The object entered the portal.
    virtual void Teleport(BodyClip& portal) = 0;
    // Scales the view to the scale over the time.
    virtual void SetScaleTime(float scale, float time) = 0;
    // The body is at the exit.
    virtual void AfterTeleport() = 0;
    // The view jumps to the body at once.
    virtual void ForceClipPosition() = 0;
};

} // namespace lumbrix
