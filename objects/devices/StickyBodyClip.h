#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"

namespace lumbrix {

// Glues itself to the body nearest its circle on its first update and follows it from then on,
// keeping its own angle. With nothing near it follows the ground, so it stays put.
class StickyBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    // Physics units: the side of the square searched around the circle (50 pixels).
    static constexpr float SearchSize = 1.6666666f;

    void Update(float dt) override;
    // Chooses the body to follow. An InvalidDataException when the body has no circle.
    void Join();

    // The followed body; null until joined or once it left the world.
    b2Body* JoinedBody() const { return joinedBody_; }
    bool Joined() const { return joined_; }
    tarvel2d::Vector2 Offset() const { return offset_; }

private:
    b2Body* joinedBody_ = nullptr;
    bool joined_ = false;
    tarvel2d::Vector2 offset_;
};

} // namespace lumbrix
